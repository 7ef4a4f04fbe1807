// What the browser tests and the benchmark pages add to the page's window
// (recorders, markers, injected libraries, a stand-in host bridge), so that
// the type check knows them.
interface Window {
  __HOST_BRIDGE__?: any;
  __pwned?: unknown;
  __opened?: string[];
  openCalls?: string[];
  axe?: any;
}
