import { cleanup, render, screen } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setApiBase } from '../../data/api';
import { holdAnswers, type Answer } from '../../data/heldAnswers';
import { DashboardPage } from './DashboardPage';

// Counts the renders of each featured card; the card itself is the real one.
const cardRenders = vi.hoisted(() => new Map<string, number>());
vi.mock('../shared/ProjectCard', async (importOriginal) => {
  const real = await importOriginal<typeof import('../shared/ProjectCard')>();
  return {
    ProjectCard: (props: Parameters<typeof real.ProjectCard>[0]) => {
      cardRenders.set(props.project.slug, (cardRenders.get(props.project.slug) ?? 0) + 1);
      return real.ProjectCard(props);
    },
  };
});

const FEATURED = ['Ledgerline', 'Tidewatch', 'Northbound'].map((title, i) => ({
  id: i + 1,
  slug: title.toLowerCase(),
  title,
  technologies: [],
  featured: true,
}));

let answer: Map<string, Answer>;
beforeEach(() => {
  setApiBase('http://localhost:4000/api/v1');
  cardRenders.clear();
  answer = holdAnswers((address) => new URL(address).pathname.split('/').pop()!);
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

describe('the dashboard while its answers arrive one by one', () => {
  it('renders the featured cards once: the answers after the project list do not render them again', async () => {
    render(<DashboardPage />);
    answer.get('projects')!({ items: FEATURED, total: FEATURED.length });
    await screen.findByText('Northbound');

    answer.get('profile')!({ fullName: 'Arin Vesk', location: 'Lisbon', roles: ['Engineer'] });
    await screen.findByText(/Lisbon/);
    answer.get('categories')!([{ id: 1, name: 'Web', slug: 'web', projectCount: 3 }]);
    answer.get('releases')!({ items: [], total: 7 });
    await screen.findByText('7');

    expect(Object.fromEntries(cardRenders)).toEqual({ ledgerline: 1, tidewatch: 1, northbound: 1 });
  });
});
