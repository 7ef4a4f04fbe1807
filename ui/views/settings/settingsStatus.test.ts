import { describe, expect, it } from 'vitest';
import { createLatestGate, failureText } from './settingsStatus';

describe('failureText', () => {
  it.each([
    [
      'an error gives its message',
      new Error('Cannot reach the API at x. Is the backend running?'),
      'Cannot reach the API at x. Is the backend running?',
    ],
    ['an empty message stays empty', new Error(''), ''],
    ['a non-error value is shown as text', 'boom', 'boom'],
  ])('%s', (_name, error, expected) => {
    expect(failureText(error)).toBe(expected);
  });
});

describe('createLatestGate', () => {
  it('lets only the newest ticket through, whatever the order of answers', () => {
    const gate = createLatestGate();
    const first = gate.take();
    const second = gate.take();
    expect(gate.isCurrent(second)).toBe(true);
    expect(gate.isCurrent(first)).toBe(false);
    const third = gate.take();
    expect(gate.isCurrent(second)).toBe(false);
    expect(gate.isCurrent(third)).toBe(true);
  });
});
