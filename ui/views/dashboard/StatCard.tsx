interface Props {
  label: string;
  /** Absent while there is nothing to count yet (or the count failed). */
  value?: number;
}

/** A dashboard counter: label over a large figure, "—" when there is none. */
export function StatCard({ label, value }: Props) {
  return (
    <div class="card p-5">
      <p class="eyebrow">{label}</p>
      <p class="mt-3 text-3xl font-semibold tabular">{value ?? '—'}</p>
    </div>
  );
}
