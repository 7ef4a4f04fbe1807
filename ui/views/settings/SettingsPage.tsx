import { useRef, useState } from 'preact/hooks';
import { DEFAULT_API_BASE, apiRequest, getApiBase, setApiBase } from '../../data/api';
import { Endpoints } from '../../data/endpoints';
import { PageHeader } from '../shared/PageHeader';
import { CONNECTED_TEXT, RESET_TEXT, createLatestGate, failureText } from './settingsStatus';

/** Where the user points the page at another API base and tests it. */
export function SettingsPage() {
  const [field, setField] = useState(getApiBase);
  const [status, setStatus] = useState('');
  const gate = useRef(createLatestGate()).current;

  async function saveAndTest(event: Event) {
    event.preventDefault();
    setApiBase(field);
    const ticket = gate.take();
    let text: string;
    try {
      await apiRequest(Endpoints.health);
      text = CONNECTED_TEXT;
    } catch (error) {
      text = failureText(error);
    }
    if (gate.isCurrent(ticket)) setStatus(text);
  }

  function reset() {
    gate.take();
    setApiBase('');
    setField(getApiBase());
    setStatus(RESET_TEXT);
  }

  return (
    <>
      <PageHeader eyebrow="Preferences" title="Settings" />
      <form class="card flex max-w-xl flex-col gap-4 p-6" onSubmit={saveAndTest}>
        <label class="block text-sm text-muted">
          {/* Named by this text alone: WebKit would take the whole label, the address in the field included. */}
          <span id="api-base-label">API base URL</span>
          <input
            type="text"
            aria-labelledby="api-base-label"
            class="input mt-1.5"
            spellcheck={false}
            value={field}
            onInput={(e) => setField(e.currentTarget.value)}
          />
        </label>
        <p class="text-xs text-subtle">
          {`Default: ${DEFAULT_API_BASE}. Leave empty and save to go back to it; use http://localhost:4000/api/v1 for the local Docker stack.`}
        </p>
        <div class="flex gap-2">
          <button type="submit" class="btn-primary">
            Save &amp; test
          </button>
          <button type="button" class="btn-secondary" onClick={reset}>
            Reset
          </button>
        </div>
        {status !== '' && (
          <p role="status" class="text-sm break-words text-muted">
            {status}
          </p>
        )}
      </form>
    </>
  );
}
