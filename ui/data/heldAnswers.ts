// An API for the page's tests (never part of the page) whose answers wait:
// each request is held until the test answers it, by the name `nameOf` gives
// its address, so a test decides the order in which a view's answers arrive.
import { vi } from 'vitest';

export type Answer = (body: unknown) => void;

/** Stubs fetch; the returned map gives, by name, the answer of the latest request held. */
export function holdAnswers(nameOf: (address: string) => string): Map<string, Answer> {
  const held = new Map<string, Answer>();
  vi.stubGlobal('fetch', (address: string) => {
    return new Promise((resolve) => held.set(nameOf(address), (body) => resolve(new Response(JSON.stringify(body)))));
  });
  return held;
}
