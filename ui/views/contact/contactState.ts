import type { ContactFields } from '../../data/contactDraft';

/** Where the contact form's send stands; `message` only for "error". */
export type ContactSendState =
  { kind: 'idle' } | { kind: 'sending' } | { kind: 'sent' } | { kind: 'error'; message: string };

export type ContactEvent = { type: 'submit' } | { type: 'succeeded' } | { type: 'failed'; message: string };

export const IDLE: ContactSendState = { kind: 'idle' };

/**
 * The form's transitions. A submit while sending is ignored (the button is
 * disabled then), and an outcome only counts while a send is under way.
 */
export function nextContactState(state: ContactSendState, event: ContactEvent): ContactSendState {
  switch (event.type) {
    case 'submit':
      return state.kind === 'sending' ? state : { kind: 'sending' };
    case 'succeeded':
      return state.kind === 'sending' ? { kind: 'sent' } : state;
    case 'failed':
      return state.kind === 'sending' ? { kind: 'error', message: event.message } : state;
  }
}

/** The POST body: fields as typed, an empty subject as null, members in this order. */
export function contactBody(fields: ContactFields): string {
  const { name, email, subject, body } = fields;
  return JSON.stringify({ name, email, subject: subject === '' ? null : subject, body });
}
