// Runs bridge calls one by one as the test hands them out on
// localhost:4000/next, and posts every answer and every progress event to
// localhost:4000/event, so that the test decides what happens next from what
// it sees on disk and on the wire.
const bridge = window.__HOST_BRIDGE__;

// One post at a time, so that the test sees events in the order they came.
let posted = Promise.resolve();
const post = (body) =>
  (posted = posted.then(() =>
    fetch("http://localhost:4000/event", {
      method: "POST",
      headers: { "Content-Type": "text/plain" },
      body: JSON.stringify(body),
    }).catch(() => {}),
  ));

bridge.events.listen("download-progress", ({ payload }) => post({ kind: "progress", payload }));

async function nextCommand() {
  try {
    return await (await fetch("http://localhost:4000/next")).json();
  } catch {
    return { op: "none" };
  }
}

async function loop() {
  for (;;) {
    const command = await nextCommand();
    if (command.op !== "call") continue;
    bridge.invoke(command.cmd, command.args ?? {}).then(
      (value) => post({ kind: "result", id: command.id, state: "resolved", value }),
      (error) => post({ kind: "result", id: command.id, state: "rejected", value: String(error) }),
    );
  }
}

post({ kind: "ready" }).then(loop);
