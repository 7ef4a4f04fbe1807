import { h, render } from 'preact';
import { useState } from 'preact/hooks';
import * as lucide from 'lucide-preact';
import { afterEach, describe, expect, it } from 'vitest';
import * as icons from './icons';

const root = () => document.body.appendChild(document.createElement('div'));
const drawnBy = (component: unknown, cls?: string) => {
  const holder = root();
  render(h(component as icons.Icon, cls === undefined ? {} : { class: cls }), holder);
  return holder.innerHTML;
};

afterEach(() => {
  document.body.innerHTML = '';
});

describe('stamped icons', () => {
  const names = Object.keys(icons) as (keyof typeof icons)[];

  it('are every icon the page imports, each drawn as lucide draws it', () => {
    expect(names.length).toBeGreaterThan(20);
    for (const name of names) {
      for (const cls of [undefined, 'size-4', 'size-4 animate-spin']) {
        const mine = drawnBy(icons[name], cls);
        expect(mine, `${name} ${cls}`).toMatch(/^<svg [^>]+><[a-z]+ /);
        // Twice: the first use draws with lucide, the second stamps.
        expect(drawnBy(icons[name], cls), `${name} ${cls}`).toBe(mine);
        expect(mine, `${name} ${cls}`).toBe(drawnBy(lucide[name], cls));
      }
    }
  });

  it('build their paths as svg elements, in the svg namespace', () => {
    const holder = root();
    render(<icons.Download class="size-4" />, holder);
    const paths = holder.querySelectorAll('svg > path');
    expect(paths.length).toBe(3);
    for (const path of paths) expect(path.namespaceURI).toBe('http://www.w3.org/2000/svg');
    expect(holder.querySelector('svg')?.getAttribute('aria-hidden')).toBe('true');
  });

  it('keep one copy of their shapes when only the class changes', async () => {
    function Spinner() {
      const [spinning, setSpinning] = useState(false);
      return (
        <button type="button" onClick={() => setSpinning((s) => !s)}>
          <icons.RefreshCw class={spinning ? 'size-4 animate-spin' : 'size-4'} />
        </button>
      );
    }
    const holder = root();
    render(<Spinner />, holder);
    const button = holder.querySelector('button');
    const svg = button?.querySelector('svg');
    const shapes = Array.from(svg?.childNodes ?? []);
    expect(shapes.length).toBeGreaterThan(0);
    for (const [cls, turn] of [
      ['size-4 animate-spin', 1],
      ['size-4', 2],
    ] as const) {
      button?.click();
      await new Promise((resolve) => setTimeout(resolve, 0));
      // The same element and the same shape nodes, neither dropped nor added twice.
      expect(button?.querySelector('svg'), `turn ${turn}`).toBe(svg);
      expect(Array.from(svg?.childNodes ?? []), `turn ${turn}`).toEqual(shapes);
      expect(button?.innerHTML, `turn ${turn}`).toBe(drawnBy(lucide.RefreshCw, cls));
    }
  });

  it('give every use shapes of its own', () => {
    const holder = root();
    render(
      <p>
        <icons.Copy />
        <icons.Copy />
      </p>,
      holder,
    );
    const [first, second] = Array.from(holder.querySelectorAll('svg'));
    first.firstElementChild?.remove();
    expect(second.innerHTML).toBe(drawnBy(lucide.Copy).replace(/^<svg [^>]+>|<\/svg>$/g, ''));
    // A later use copies the first drawing, not the changed one.
    expect(drawnBy(icons.Copy)).toBe(drawnBy(lucide.Copy));
  });

  it('follow a change of icon and of class', async () => {
    function Toggle() {
      const [done, setDone] = useState(false);
      const Shown = done ? icons.Check : icons.Copy;
      return (
        <button type="button" onClick={() => setDone((d) => !d)}>
          <Shown class={done ? 'size-3 text-success' : 'size-3'} />
        </button>
      );
    }
    const holder = root();
    render(<Toggle />, holder);
    const button = holder.querySelector('button');
    expect(button?.innerHTML).toBe(drawnBy(lucide.Copy, 'size-3'));
    button?.click();
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(button?.innerHTML).toBe(drawnBy(lucide.Check, 'size-3 text-success'));
    button?.click();
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(button?.innerHTML).toBe(drawnBy(lucide.Copy, 'size-3'));
  });

  it('leave the hooks of the components around their first drawing in place', async () => {
    // An icon's first use draws it with a render of its own, inside the
    // page's render; the state of the components beside it must survive.
    const X = icons.X;
    function Counter({ label }: { label: string }) {
      const [count, setCount] = useState(0);
      return (
        <button type="button" data-label={label} onClick={() => setCount((n) => n + 1)}>
          {`${label} ${count}`}
        </button>
      );
    }
    function Row() {
      const [shown, setShown] = useState(false);
      return (
        <div>
          <Counter label="before" />
          {shown && <X class="size-4" />}
          <Counter label="after" />
          <button type="button" data-label="show" onClick={() => setShown(true)}>
            show
          </button>
        </div>
      );
    }
    const holder = root();
    render(<Row />, holder);
    const click = (label: string) => holder.querySelector<HTMLButtonElement>(`[data-label="${label}"]`)?.click();
    const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
    click('before');
    click('after');
    click('after');
    await settle();
    click('show');
    await settle();
    expect(holder.querySelector('svg.lucide-x')).not.toBeNull();
    click('before');
    await settle();
    expect(holder.querySelector('[data-label="before"]')?.textContent).toBe('before 2');
    expect(holder.querySelector('[data-label="after"]')?.textContent).toBe('after 2');
  });
});
