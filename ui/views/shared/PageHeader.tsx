import type { ComponentChildren } from 'preact';

interface Props {
  eyebrow: string;
  title: string;
  /** Trailing actions, placed at the right end. */
  children?: ComponentChildren;
}

export function PageHeader({ eyebrow, title, children }: Props) {
  return (
    <header class="mb-8 flex items-end justify-between gap-4">
      <div>
        <p class="eyebrow mb-2">{eyebrow}</p>
        <h1 class="text-4xl font-semibold tracking-tight">{title}</h1>
      </div>
      {children}
    </header>
  );
}
