// Runs the download plan the test serves on localhost:4000/plan through the
// host bridge and reports every outcome, with every progress event, by POST
// to localhost:4000/report.
const bridge = window.__HOST_BRIDGE__;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const report = (event, body) =>
  fetch("http://localhost:4000/report", {
    method: "POST",
    headers: { "Content-Type": "text/plain" },
    body: JSON.stringify({ event, ...body }),
  });

const outcome = (promise) =>
  promise.then(
    (value) => ({ state: "resolved", value }),
    (error) => ({ state: "rejected", value: String(error) }),
  );

const progress = {};
bridge.events.listen("download-progress", ({ payload }) => {
  (progress[payload.url] ??= []).push(payload);
});

const start = (args) => outcome(bridge.invoke("download.start", args));

async function main() {
  const plan = await (await fetch("http://localhost:4000/plan")).json();
  const results = {};

  for (const { name, args } of plan.sequential) results[name] = await start(args);

  const together = await Promise.all(plan.concurrent.map(({ args }) => start(args)));
  plan.concurrent.forEach(({ name }, i) => (results[name] = together[i]));

  // A slow file: a second start is refused while it runs; after three
  // progress events it is cancelled.
  const slow = plan.slow;
  const running = start(slow);
  results.slowTwice = await start(slow);
  for (let i = 0; i < 600 && (progress[slow.url]?.length ?? 0) < 3; i++) await sleep(100);
  results.slowEventsBeforeCancel = { state: "resolved", value: progress[slow.url]?.length ?? 0 };
  results.cancel = await outcome(bridge.invoke("download.cancel", { url: slow.url }));
  results.slow = await running;
  results.cancelIdle = await outcome(bridge.invoke("download.cancel", { url: slow.url }));

  // Let the final progress events arrive before reporting them.
  await sleep(500);
  await report("results", { results, progress });
}

main().catch((error) => report("error", { message: String(error) }));
