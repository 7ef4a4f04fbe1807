// Takes bridge calls from the bench (a held GET of localhost:4000/bench/next),
// runs each and posts its answer to /bench/download-<id>, so that the bench
// times a whole verified download as the page sees it.
const bridge = window.__HOST_BRIDGE__;
const base = 'http://localhost:4000/bench/';

async function loop() {
  for (;;) {
    let order;
    try {
      order = await (await fetch(base + 'next')).json();
    } catch {
      continue;
    }
    const outcome = await bridge.invoke(order.cmd, order.args).then(
      (value) => ({ state: 'resolved', value }),
      (error) => ({ state: 'rejected', value: String(error) }),
    );
    await fetch(base + 'download-' + order.id, {
      method: 'POST',
      headers: { 'Content-Type': 'text/plain' },
      body: JSON.stringify(outcome),
    });
  }
}

fetch(base + 'download-ready', { method: 'POST', body: '{}' }).then(loop);
