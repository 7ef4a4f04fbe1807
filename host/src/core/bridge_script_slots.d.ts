// What the type checker needs to read bridge_script.js: the values the build
// and the host fill into its slots, and the engine's message channel on
// `window`.

declare const $$ENCODE$$: (key: string, cmd: string, args: unknown) => string;
declare const $$OS$$: string;
declare const $$STREAM_COMMAND$$: string;
declare const $$KEY$$: string;
// Filled by the build from the bridge contract.
declare const $$OPENABLE_SCHEMES$$: string[];
declare const $$OPEN_URL_COMMAND$$: string;
declare const $$OPEN_FAILED_EVENT$$: string;

interface Window {
  webkit?: {
    messageHandlers?: Record<string, { postMessage(message: string): Promise<unknown> }>;
  };
}
