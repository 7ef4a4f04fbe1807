import { initials, placeholderBackground } from './cover';

interface Props {
  /** Places the glow (the project's slug). */
  seed: string;
  /** Gives the initials (the project's title). */
  label: string;
}

/** Fills its positioned parent with seeded glow art and the label's initials. */
export function CoverPlaceholder({ seed, label }: Props) {
  return (
    <div class="absolute inset-0 flex items-center justify-center" style={{ background: placeholderBackground(seed) }}>
      <span class="initials font-display text-5xl italic" aria-hidden="true">
        {initials(label)}
      </span>
    </div>
  );
}
