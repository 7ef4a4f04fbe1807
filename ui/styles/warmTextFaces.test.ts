import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { WARM_GAP_MS, WARM_START_MS, warmTextFaces } from './warmTextFaces';

const FACES = ['font: 400 14px serif', 'font: italic 600 20px monospace', 'font: 700 11px sans-serif'];
const box = () => document.body.querySelector<HTMLElement>('[aria-hidden="true"]');

beforeEach(() => {
  vi.useFakeTimers();
  document.body.innerHTML = '<div id="root"><p>view</p></div>';
});
afterEach(() => vi.useRealTimers());

it('lays out one face per task once start-up is over, then leaves the document as it was', () => {
  const before = document.body.innerHTML;
  warmTextFaces(document, FACES);
  vi.advanceTimersByTime(WARM_START_MS - 1);
  expect(box(), 'nothing during start-up').toBeNull();

  const seen: string[] = [];
  for (let i = 0; i < FACES.length; i += 1) {
    vi.advanceTimersByTime(i === 0 ? 1 : WARM_GAP_MS);
    const words = [...box()!.querySelectorAll('span')];
    expect(words).toHaveLength(i + 1);
    seen.push(words[i].style.cssText);
  }
  expect(seen.map((s) => s.replace(/;$/, ''))).toEqual(FACES);

  vi.advanceTimersByTime(WARM_GAP_MS);
  expect(document.body.innerHTML).toBe(before);
  expect(vi.getTimerCount(), 'no timer left running').toBe(0);
});

it('keeps the words out of sight, out of the layout and out of the accessibility tree', () => {
  warmTextFaces(document, FACES);
  vi.advanceTimersByTime(WARM_START_MS);
  const style = box()!.style;
  expect(style.position).toBe('absolute');
  expect(style.visibility).toBe('hidden');
  expect([style.width, style.height, style.overflow]).toEqual(['0px', '0px', 'hidden']);
  expect(document.getElementById('root')!.contains(box())).toBe(false);
});
