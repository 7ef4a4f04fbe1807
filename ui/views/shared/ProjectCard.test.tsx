import { cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setApiBase } from '../../data/api';
import type { ProjectSummary } from '../../data/model';
import { ProjectCard } from './ProjectCard';

afterEach(cleanup);

const base: ProjectSummary = {
  id: 1,
  slug: 'tidepool',
  title: 'my cool project',
  summary: 'Tides. [EDIT: more]  Offline.',
  category: { name: 'Flutter Apps' },
  technologies: [],
};

beforeEach(() => setApiBase('http://localhost:4000/api/v1'));

describe('ProjectCard', () => {
  it('shows the category, title and cleaned summary', () => {
    render(<ProjectCard project={base} />);
    expect(screen.getByText('Flutter Apps')).toBeTruthy();
    expect(screen.getByRole('heading', { level: 3 }).textContent).toBe('my cool project');
    expect(screen.getByText('Tides. Offline.')).toBeTruthy();
  });

  it.each([
    ['a cover path and alt', { url: '/files/c.svg', alt: 'Chart' }, 'http://localhost:4000/files/c.svg', 'Chart'],
    [
      'an absolute cover without alt',
      { url: 'https://cdn.arinvesk.dev/c.png' },
      'https://cdn.arinvesk.dev/c.png',
      'my cool project',
    ],
  ])('with %s shows the image', (_, cover, src, alt) => {
    render(<ProjectCard project={{ ...base, cover }} />);
    const img = screen.getByRole('img') as HTMLImageElement;
    expect(img.getAttribute('src')).toBe(src);
    expect(img.getAttribute('alt')).toBe(alt);
  });

  it('without category or cover shows "Project" and the placeholder initials', () => {
    const { container } = render(<ProjectCard project={{ ...base, category: undefined, cover: null }} />);
    expect(screen.getByText('Project')).toBeTruthy();
    expect(container.querySelector('img')).toBeNull();
    expect(screen.getByText('MC')).toBeTruthy();
  });

  it('marks the active card with the accent border', () => {
    const { container } = render(<ProjectCard project={base} active />);
    expect(container.querySelector('article')!.classList.contains('border-accent')).toBe(true);
  });

  it('without a link or handler has no control', () => {
    const { container } = render(<ProjectCard project={base} />);
    expect(container.querySelector('a, button')).toBeNull();
  });

  it('as a link keeps the article and its heading, and names the link by the title', () => {
    const { container } = render(<ProjectCard project={base} href="#/projects?slug=tidepool" />);
    const link = screen.getByRole('link', { name: 'my cool project' });
    expect(link.getAttribute('href')).toBe('#/projects?slug=tidepool');
    expect(link.closest('h3')).not.toBeNull();
    expect(container.firstElementChild!.tagName).toBe('ARTICLE');
  });

  it('as a button calls its handler and marks the active card as current', () => {
    let pressed = 0;
    render(<ProjectCard project={base} active onSelect={() => pressed++} />);
    const button = screen.getByRole('button', { name: 'my cool project' });
    expect(button.getAttribute('aria-current')).toBe('true');
    fireEvent.click(button);
    expect(pressed).toBe(1);
  });

  it('names the control of a project without a title', () => {
    render(<ProjectCard project={{ ...base, title: '' }} onSelect={() => {}} />);
    expect(screen.getByRole('button', { name: 'Untitled project' })).toBeTruthy();
  });
});
