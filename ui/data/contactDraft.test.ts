import { beforeEach, describe, expect, it } from 'vitest';
import { DRAFT_KEY, EMPTY_FIELDS, readDraft, saveDraft } from './contactDraft';

beforeEach(() => localStorage.clear());

const DRAFT = { name: 'Ada', email: 'ada@example.org', subject: '', body: 'Half a thought' };

describe('contact draft', () => {
  it('comes back as it was saved', () => {
    saveDraft(DRAFT);
    expect(readDraft()).toEqual(DRAFT);
  });

  it('leaves nothing behind when every field is empty', () => {
    saveDraft(DRAFT);
    saveDraft(EMPTY_FIELDS);
    expect(localStorage.getItem(DRAFT_KEY)).toBeNull();
  });

  it.each([
    ['nothing stored', null, EMPTY_FIELDS],
    ['text that is not JSON', '{"name": "Ad', EMPTY_FIELDS],
    ['a list', '["Ada"]', EMPTY_FIELDS],
    ['null', 'null', EMPTY_FIELDS],
    [
      'members of other types',
      '{"name": 5, "email": null, "subject": {}, "body": "kept"}',
      { ...EMPTY_FIELDS, body: 'kept' },
    ],
    ['extra members', '{"name": "Ada", "extra": "x"}', { ...EMPTY_FIELDS, name: 'Ada' }],
  ])('with %s stored reads as the fields it can', (_name, stored, expected) => {
    if (stored !== null) localStorage.setItem(DRAFT_KEY, stored);
    expect(readDraft()).toEqual(expected);
  });

  it('does not throw when storage refuses to write', () => {
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = () => {
      throw new DOMException('full', 'QuotaExceededError');
    };
    try {
      expect(() => saveDraft(DRAFT)).not.toThrow();
    } finally {
      Storage.prototype.setItem = setItem;
    }
  });
});
