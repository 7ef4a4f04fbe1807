import { CircleCheck, LoaderCircle } from '../shared/icons';
import { useReducer, useRef, useState } from 'preact/hooks';
import { apiRequest } from '../../data/api';
import { EMPTY_FIELDS, readDraft, saveDraft, type ContactFields } from '../../data/contactDraft';
import { Endpoints } from '../../data/endpoints';
import { PageHeader } from '../shared/PageHeader';
import { IDLE, contactBody, nextContactState } from './contactState';

interface FieldProps {
  label: string;
  name: keyof ContactFields;
  fields: ContactFields;
  onChange: (name: keyof ContactFields, value: string) => void;
  type?: string;
  required?: boolean;
  minLength?: number;
  rows?: number;
}

/**
 * A labelled text field. The label wraps the field, and the field is also
 * labelled by the label's own text: WebKit otherwise names the field by the
 * whole label, typed text included, so a screen reader would repeat the value
 * in the name.
 */
function Field({ label, name, fields, onChange, type = 'text', required, minLength, rows }: FieldProps) {
  const labelId = `contact-${name}-label`;
  const common = {
    name,
    'aria-labelledby': labelId,
    required,
    minLength,
    class: 'input mt-1.5',
    value: fields[name],
    onInput: (e: Event) => onChange(name, (e.currentTarget as HTMLInputElement).value),
  };
  return (
    <label class="block text-sm text-muted">
      <span id={labelId}>{label}</span>
      {rows ? <textarea rows={rows} {...common} /> : <input type={type} {...common} />}
    </label>
  );
}

/** The contact form, its draft kept until sent, and its sending, sent and error states. */
export function ContactPage() {
  const [fields, setFields] = useState(readDraft);
  const [state, dispatch] = useReducer(nextContactState, IDLE);
  // The fields as last typed, so that every keystroke stores the whole draft at once.
  const latest = useRef(fields);
  const keep = (next: ContactFields) => {
    latest.current = next;
    setFields(next);
    saveDraft(next);
  };
  const change = (name: keyof ContactFields, value: string) => keep({ ...latest.current, [name]: value });

  async function submit(event: Event) {
    event.preventDefault();
    if (state.kind === 'sending') return;
    dispatch({ type: 'submit' });
    try {
      await apiRequest(Endpoints.messages, { method: 'POST', body: contactBody(latest.current) });
      keep(EMPTY_FIELDS);
      dispatch({ type: 'succeeded' });
    } catch (error) {
      dispatch({ type: 'failed', message: error instanceof Error ? error.message : String(error) });
    }
  }

  return (
    <>
      <PageHeader eyebrow="Get in touch" title="Contact" />
      <form class="card flex max-w-2xl flex-col gap-4 p-8" onSubmit={submit}>
        <div class="grid grid-cols-2 gap-4">
          <Field label="Name" name="name" fields={fields} onChange={change} required minLength={2} />
          <Field label="Email" name="email" type="email" fields={fields} onChange={change} required />
        </div>
        <Field label="Subject (optional)" name="subject" fields={fields} onChange={change} />
        <Field label="Message" name="body" fields={fields} onChange={change} required minLength={10} rows={6} />
        <div class="flex items-center gap-4">
          <button type="submit" class="btn-primary" disabled={state.kind === 'sending'}>
            {state.kind === 'sending' && <LoaderCircle class="size-4 animate-spin" />}
            Send message
          </button>
          <p role="status" class={`text-sm break-words ${state.kind === 'error' ? 'text-danger' : 'text-success'}`}>
            {state.kind === 'sent' && (
              <span class="flex items-center gap-1.5">
                <CircleCheck class="size-4" />
                Message sent — thank you!
              </span>
            )}
            {state.kind === 'error' && state.message}
          </p>
        </div>
      </form>
    </>
  );
}
