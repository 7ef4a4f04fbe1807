// The page's side of the host bridge. The desktop host installs
// window.__HOST_BRIDGE__ before the page's own script runs; an ordinary
// browser has no such property.
import { readAppInfo, readOpenFailure, type AppInfo } from './answers';
import { COMMANDS, EVENTS } from './contract';

/** An event the host (or the page) emits through the bridge. */
export interface HostEvent {
  event: string;
  payload: unknown;
}

export interface HostBridge {
  invoke(name: string, args: Record<string, unknown>, options?: unknown): Promise<unknown>;
  events?: {
    /** Adds a handler; the returned function removes it. */
    listen(name: string, handler: (event: HostEvent) => void): () => void;
  };
}

declare global {
  interface Window {
    __HOST_BRIDGE__?: HostBridge;
  }
}

/** Whether the page runs inside the desktop host. Ask at the moment of use; never cache it. */
export function hasHostBridge(): boolean {
  return '__HOST_BRIDGE__' in window;
}

/**
 * Calls a native command and settles as the host's answer does. Does not test
 * for the bridge (callers do): without one it rejects.
 */
export async function invokeCommand<T = unknown>(
  name: string,
  args: Record<string, unknown> = {},
  options?: unknown,
): Promise<T> {
  return (await window.__HOST_BRIDGE__!.invoke(name, args, options)) as T;
}

/**
 * Opens an address with the system's default handler (or the application
 * `withApp`). An undefined `withApp` is left out of the JSON, so the host
 * sees only `url`.
 */
export async function openUrl(url: string, withApp?: string): Promise<void> {
  await invokeCommand(COMMANDS.openUrl, { url, with: withApp });
}

/** The host's version and platform; undefined when its answer is no object. Rejects as the host does. */
export async function appInfo(): Promise<AppInfo | undefined> {
  return readAppInfo(await invokeCommand(COMMANDS.appInfo));
}

/**
 * Calls `show` with the address of each link whose hand-off the host's bridge
 * reports as failed (its "open-failed" event); returns the unsubscriber, or
 * undefined without a bridge that emits events, as nothing is reported then.
 */
export function onHostOpenFailure(show: (address: string) => void): (() => void) | undefined {
  return window.__HOST_BRIDGE__?.events?.listen(EVENTS.openFailed, ({ payload }) => {
    const address = readOpenFailure(payload);
    if (address !== undefined) show(address);
  });
}
