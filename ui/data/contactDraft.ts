// The contact form's draft, kept in local storage as it is typed, so that a
// half-written message survives leaving the page, a reload and a restart.
// Only a successful send clears it.
import { recordOf, stringOrAbsent } from './lenient';

/** The contact form's fields as typed; an empty subject is sent as null. */
export interface ContactFields {
  name: string;
  email: string;
  subject: string;
  body: string;
}

export const DRAFT_KEY = 'portfolio.contactDraft';

export const EMPTY_FIELDS: ContactFields = { name: '', email: '', subject: '', body: '' };

const text = (value: unknown) => stringOrAbsent(value) ?? '';

/** The stored draft; a missing, unreadable or odd one gives empty fields. */
export function readDraft(): ContactFields {
  let stored: unknown;
  try {
    stored = JSON.parse(localStorage.getItem(DRAFT_KEY) ?? 'null');
  } catch {
    return EMPTY_FIELDS;
  }
  const r = recordOf(stored);
  if (!r) return EMPTY_FIELDS;
  return { name: text(r.name), email: text(r.email), subject: text(r.subject), body: text(r.body) };
}

/** Stores the fields; a form with every field empty leaves nothing behind. */
export function saveDraft(fields: ContactFields): void {
  try {
    if (Object.values(fields).every((v) => v === '')) localStorage.removeItem(DRAFT_KEY);
    else localStorage.setItem(DRAFT_KEY, JSON.stringify(fields));
  } catch {
    // Storage full or refused: the form keeps working, only the draft is not kept.
  }
}
