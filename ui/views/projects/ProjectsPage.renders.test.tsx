import { act, cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setApiBase } from '../../data/api';
import { holdAnswers, type Answer } from '../../data/heldAnswers';
import { ProjectsPage } from './ProjectsPage';

// Counts how often what is inside each card renders, by the placeholder art
// every card without a cover draws there; the art itself is the real one.
const artRenders = vi.hoisted(() => new Map<string, number>());
vi.mock('../shared/CoverPlaceholder', async (importOriginal) => {
  const real = await importOriginal<typeof import('../shared/CoverPlaceholder')>();
  return {
    CoverPlaceholder: (props: Parameters<typeof real.CoverPlaceholder>[0]) => {
      artRenders.set(props.seed, (artRenders.get(props.seed) ?? 0) + 1);
      return real.CoverPlaceholder(props);
    },
  };
});

const PROJECTS = ['Ledgerline', 'Tidewatch', 'Northbound'].map((title, i) => ({
  id: i + 1,
  slug: title.toLowerCase(),
  title,
  summary: `${title} summary`,
  technologies: [],
}));

let answer: Map<string, Answer>;
beforeEach(() => {
  setApiBase('http://localhost:4000/api/v1');
  artRenders.clear();
  answer = holdAnswers((address) => new URL(address).pathname.split('/').pop()!);
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

const shownTitles = () =>
  [...document.querySelectorAll('article')].filter((a) => !a.hidden).map((a) => a.querySelector('h3')!.textContent);

describe('the project grid as the search changes', () => {
  it('hides and shows cards without rendering what is inside them again', async () => {
    render(<ProjectsPage />);
    answer.get('categories')!([]);
    answer.get('projects')!({ items: PROJECTS, total: PROJECTS.length });
    await screen.findByText('Northbound');
    expect(Object.fromEntries(artRenders)).toEqual({ ledgerline: 1, tidewatch: 1, northbound: 1 });

    const field = screen.getByRole('searchbox', { name: 'Search projects or tech' });
    for (const [text, shown] of [
      ['tide', ['Tidewatch']],
      ['', ['Ledgerline', 'Tidewatch', 'Northbound']],
      ['n', ['Ledgerline', 'Northbound']],
    ] as const) {
      await act(() => {
        fireEvent.input(field, { target: { value: text } });
      });
      expect(shownTitles()).toEqual(shown);
    }
    expect(Object.fromEntries(artRenders)).toEqual({ ledgerline: 1, tidewatch: 1, northbound: 1 });
  });
});
