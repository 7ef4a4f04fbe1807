// A flood of forged posts to the bridge's message handler: 100,000 forged
// messages, then a 2 MiB Uint8Array, then a 100,000-deep array. Then one real
// app_info call, timed from the end of the flood to its answer. Runs in the
// host (the bridge's own call) and in the bare baseline (a plain post that
// its handler answers). In the host the handler is not in the page's script
// world, so the posts find none: the page counts how many the engine took. Told by the bench when to start (a held GET of
// localhost:4000/bench/next, once it has read the memory); posts its figures
// to /bench/flood-1.
const base = 'http://localhost:4000/bench/';
const page = /** @type {any} */ (window);
const channel = page.webkit?.messageHandlers?.hostBridge;
const bridge = page.__HOST_BRIDGE__;
// The one message the baseline's handler answers.
const BASELINE_CALL = JSON.stringify({ cmd: 'app_info', args: {}, key: 'baseline' });

let taken = 0;
function post(message) {
  try {
    channel.postMessage(message).catch(() => {});
    taken++;
  } catch {
    // No handler, or a value the engine cannot send: refused in the page.
  }
}

function flood() {
  const forged = JSON.stringify({ key: 'forgedKey0123456789.', cmd: 'app_info', args: {} });
  for (let i = 0; i < 100_000; i++) post(forged);
  post(new Uint8Array(2 * 1024 * 1024));
  let deep = [];
  for (let i = 0; i < 100_000; i++) deep = [deep];
  post(deep);
}

await fetch(base + 'flood-ready', { method: 'POST', body: '{}' });
await (await fetch(base + 'next')).json();
flood();
const start = performance.now();
const answer = bridge ? await bridge.invoke('app_info') : await channel.postMessage(BASELINE_CALL);
const answerMs = performance.now() - start;
await fetch(base + 'flood-1', {
  method: 'POST',
  headers: { 'Content-Type': 'text/plain' },
  body: JSON.stringify({ answerMs, taken, answer: typeof answer === 'string' ? answer : JSON.stringify(answer) }),
});

export {};
