import type { Category } from '../../data/model';
import { keyOf, listOf, textOf } from '../shared/lenient';
import { chipCategories } from './projectFilter';

interface Props {
  /** The categories loader's data, or undefined while it has none. */
  categories: unknown;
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
    ...chipCategories(listOf<Category>(categories)).map((c, i) => ({
      key: keyOf(c, i),
      slug: textOf(c.slug),
      name: textOf(c.name),
    })),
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
