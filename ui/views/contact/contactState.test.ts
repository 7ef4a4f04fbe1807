import { describe, expect, it } from 'vitest';
import { contactBody, nextContactState, type ContactEvent, type ContactSendState } from './contactState';

const sending: ContactSendState = { kind: 'sending' };
const sent: ContactSendState = { kind: 'sent' };
const failed: ContactSendState = { kind: 'error', message: 'Request failed (500)' };

describe('nextContactState', () => {
  it.each<[string, ContactSendState, ContactEvent, ContactSendState]>([
    ['idle submits', { kind: 'idle' }, { type: 'submit' }, sending],
    ['sent submits again, dropping the success text', sent, { type: 'submit' }, sending],
    ['error submits again, dropping the error text', failed, { type: 'submit' }, sending],
    ['a second submit while sending changes nothing', sending, { type: 'submit' }, sending],
    ['success while sending', sending, { type: 'succeeded' }, sent],
    [
      'failure while sending carries its message',
      sending,
      { type: 'failed', message: 'Nope' },
      { kind: 'error', message: 'Nope' },
    ],
    ['an outcome with no send under way is ignored', failed, { type: 'succeeded' }, failed],
  ])('%s', (_name, from, event, to) => {
    expect(nextContactState(from, event)).toEqual(to);
  });
});

describe('contactBody', () => {
  it.each([
    ['empty subject becomes null', '', null],
    ['spaces are sent as typed', '   ', '   '],
    ['text is kept', 'Hello', 'Hello'],
  ])('%s', (_name, subject, expected) => {
    const body = contactBody({ name: ' Ann ', email: 'a@b.co', subject, body: 'Ten chars!' });
    expect(Object.keys(JSON.parse(body))).toEqual(['name', 'email', 'subject', 'body']);
    expect(JSON.parse(body)).toEqual({ name: ' Ann ', email: 'a@b.co', subject: expected, body: 'Ten chars!' });
  });
});
