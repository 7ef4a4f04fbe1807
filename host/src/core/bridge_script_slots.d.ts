// What the type checker needs to read bridge_script.js: the values the host
// fills into its slots, and the engine's message channel on `window`.

declare const $$ENCODE$$: (key: string, cmd: string, args: unknown) => string;
declare const $$OS$$: string;
declare const $$STREAM_COMMAND$$: string;
declare const $$KEY$$: string;

interface Window {
  webkit?: {
    messageHandlers?: Record<string, { postMessage(message: string): Promise<unknown> }>;
  };
}
