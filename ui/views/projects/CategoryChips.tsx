import type { Category } from '../../data/model';
import { keyOf } from '../shared/listKey';
import { chipCategories } from './projectFilter';

interface Props {
  /** The categories, or undefined while they are loading. */
  categories: readonly Category[] | undefined;
  chosen: string;
  onChoose: (slug: string) => void;
}

const CHIP = 'rounded-full border px-3 py-1.5 text-xs';
const CHOSEN = `${CHIP} border-foreground bg-foreground text-background`;
const OTHER = `${CHIP} text-muted hover:text-foreground`;

/** "All" and one chip per category that holds projects; the chosen one inverted. */
export function CategoryChips({ categories, chosen, onChoose }: Props) {
  const chips = [
    { key: 'all', slug: '', name: 'All' },
    ...chipCategories(categories ?? []).map((c, i) => ({ key: keyOf(c, i), slug: c.slug, name: c.name })),
  ];
  return (
    <>
      {chips.map((chip) => (
        <button
          key={chip.key}
          type="button"
          aria-pressed={chip.slug === chosen}
          class={chip.slug === chosen ? CHOSEN : OTHER}
          onClick={() => onChoose(chip.slug)}
        >
          {chip.name}
        </button>
      ))}
    </>
  );
}
