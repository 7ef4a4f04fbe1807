// Where the portfolio API is and how to talk to it. Every failure becomes an
// Error whose message is the text the views show in place.

/** The built-in API base, fixed when the page is built. */
export const DEFAULT_API_BASE: string = __DEFAULT_API_BASE__;

/** Local-storage key of the user's API base override (Settings). */
export const API_BASE_KEY = 'portfolio.apiBase';

/** The effective API base: the stored override when non-empty, else the default. Read afresh at every call. */
export function getApiBase(): string {
  return localStorage.getItem(API_BASE_KEY) || DEFAULT_API_BASE;
}

/** Fired on window whenever setApiBase changes the stored override. */
export const API_BASE_CHANGED = 'portfolio:api-base';

/** Stores the override with one trailing "/" removed; an empty value removes it. */
export function setApiBase(value: string): void {
  if (value === '') localStorage.removeItem(API_BASE_KEY);
  else localStorage.setItem(API_BASE_KEY, value.endsWith('/') ? value.slice(0, -1) : value);
  window.dispatchEvent(new Event(API_BASE_CHANGED));
}

/** The stored override when it points somewhere other than the default, else "". */
export function customApiBase(): string {
  const base = getApiBase();
  return base === DEFAULT_API_BASE ? '' : base;
}

/**
 * The origin of the API base (scheme, host, non-default port), or "" when the
 * base is not an absolute URL; media paths then stay relative to the page.
 */
export function apiOrigin(): string {
  try {
    const origin = new URL(getApiBase()).origin;
    return origin === 'null' ? '' : origin;
  } catch {
    return '';
  }
}

/** An absolute "http..." address unchanged; any other path appended to the API origin. */
export function resolveMediaUrl(path: string): string {
  return path.startsWith('http') ? path : apiOrigin() + path;
}

/** Options of apiRequest; members other than these pass through to fetch. */
export interface RequestOptions extends Omit<RequestInit, 'headers' | 'body'> {
  method?: string;
  body?: string;
  headers?: Record<string, string>;
}

/** The text of an error body's `message`, or undefined when it has none. */
function errorMessage(text: string): string | undefined {
  let body: unknown;
  try {
    body = JSON.parse(text);
  } catch {
    return undefined;
  }
  if (typeof body !== 'object' || body === null || Array.isArray(body)) return undefined;
  const message = (body as { message?: unknown }).message;
  if (message === undefined || message === null) return undefined;
  return Array.isArray(message) ? message.join(',') : String(message);
}

/**
 * Sends one request to getApiBase() + path and resolves with the decoded JSON
 * body. Rejects with an Error whose message is the unreachable text, the
 * body's `message`, "Request failed (<status>)" or the JSON decoder's message.
 */
export async function apiRequest<T = unknown>(path: string, options: RequestOptions = {}): Promise<T> {
  const headers = new Headers({ Accept: 'application/json' });
  if (options.body) headers.set('Content-Type', 'application/json');
  for (const [name, value] of Object.entries(options.headers ?? {})) headers.set(name, value);

  let response: Response;
  try {
    response = await fetch(getApiBase() + path, { ...options, headers });
  } catch {
    throw new Error(`Cannot reach the API at ${getApiBase()}. Is the backend running?`);
  }

  if (!response.ok) {
    const text = await response.text().catch(() => '');
    throw new Error(errorMessage(text) ?? `Request failed (${response.status})`);
  }
  const text = await response.text();
  try {
    return JSON.parse(text) as T;
  } catch (err) {
    throw new Error(err instanceof Error ? err.message : 'The API answered with a body that is not JSON');
  }
}
