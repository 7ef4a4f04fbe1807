// Times bridge calls of app_info against fetches of a small file from the
// page's own origin, each strictly in sequence, in alternating rounds, and
// posts the figures (or the failure) to the listener that started the run.
const CALLS = 1000;
const ROUNDS = 3;
const WARM_UP_CALLS = 50;
const REPORT_URL = 'http://localhost:4000/bench/bridge-round-trip';

async function bridgeCall() {
  const info = await window.__HOST_BRIDGE__.invoke('app_info', {});
  if (!info || typeof info.version !== 'string' || typeof info.os !== 'string') {
    throw new Error('app_info answered ' + JSON.stringify(info));
  }
}

async function fetchCall() {
  const response = await fetch('/probe.json', { cache: 'no-store' });
  const body = await response.json();
  if (!response.ok || body.probe !== true) {
    throw new Error('/probe.json answered ' + response.status);
  }
}

// Milliseconds for `count` calls, each awaited before the next starts.
async function timeCalls(call, count) {
  const start = performance.now();
  for (let i = 0; i < count; i += 1) await call();
  return performance.now() - start;
}

async function measure() {
  if (!('__HOST_BRIDGE__' in window)) throw new Error('the page has no host bridge');
  await timeCalls(bridgeCall, WARM_UP_CALLS);
  await timeCalls(fetchCall, WARM_UP_CALLS);
  const rounds = [];
  for (let round = 0; round < ROUNDS; round += 1) {
    const bridgeMs = await timeCalls(bridgeCall, CALLS);
    const fetchMs = await timeCalls(fetchCall, CALLS);
    rounds.push({ bridgeMs, fetchMs });
  }
  const appInfo = await window.__HOST_BRIDGE__.invoke('app_info', {});
  return { calls: CALLS, rounds, appInfo };
}

function report(result) {
  // A text body keeps the request simple: no preflight.
  fetch(REPORT_URL, { method: 'POST', body: JSON.stringify(result) }).catch(() => {});
}

measure().then(
  (result) => report({ ok: true, ...result }),
  (error) => report({ ok: false, error: String((error && error.message) || error) }),
);
