// Exercises the host bridge from inside the host and reports every outcome,
// by POST, to the test's listener on localhost:4000.
const report = (event, body) =>
  fetch("http://localhost:4000/report", {
    method: "POST",
    // text/plain keeps this a simple request: no preflight.
    headers: { "Content-Type": "text/plain" },
    body: JSON.stringify({ event, ...body }),
  });

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// How a promise settled, or "pending" if it has not after `ms`.
const settle = (promise, ms) =>
  Promise.race([
    promise.then(
      (value) => ({ state: "resolved", type: typeof value, value }),
      (error) => ({ state: "rejected", type: typeof error, value: String(error) }),
    ),
    sleep(ms).then(() => ({ state: "pending" })),
  ]);

const presence = "__HOST_BRIDGE__" in window;
const bridge = window.__HOST_BRIDGE__;

// [identifier, arguments or undefined]
const calls = [
  ["app_info", undefined],
  ["app_info", { verbose: true, version: "9.9.9" }],
  ["app_inf", undefined],
  ["app_info2", undefined],
  ["APP_INFO", undefined],
  ["app_info ", undefined],
  ["opener.open_url", { url: "https://arinvesk.dev/downloads?file=a%20b" }],
  ["opener.open_url", { url: "http://localhost:4000/api/v1/health" }],
  ["opener.open_url", { url: "mailto:hello@arinvesk.dev" }],
  ["opener.open_url", { url: "tel:+15550100" }],
  ["opener.open_url", { url: "https://arinvesk.dev/with-null", with: null }],
  ["opener.open_url", { url: "file:///etc/passwd" }],
  ["opener.open_url", { url: "portfolio://open/x" }],
  ["opener.open_url", { url: "HTTPS://ARINVESK.DEV/" }],
  ["opener.open_url", { url: "https://arinvesk.dev/with", with: "firefox" }],
  ["opener.open_url", {}],
  ["opener.open_url", { url: 42 }],
  ["opener.open_url", { url: "https://arinvesk.dev/", with: 3 }],
  ["opener.open_url", { url: "https://launcher-fails.example/" }],
  ["opener.open_url", { url: "https://arinvesk.dev/a\nb" }],
  ["opener.open_url", { url: "mailto:a@b?subject=x&attach=/etc/passwd" }],
  ["window.set_title", { title: "changed" }],
  ["window.close", undefined],
  ["app.quit", undefined],
  ["opener.open_path", { path: "/tmp" }],
  ["window.title", undefined],
  ["window.is_maximized", undefined],
  ["window.inner_size", undefined],
  ["window.scale_factor", undefined],
  ["app.version", undefined],
  ["app.identifier", undefined],
  ["window.theme", undefined],
  ["app_info", 5],
  ["app_info", ["x"]],
  [7, {}],
];

const results = [];
for (const [cmd, args] of calls) {
  const call = args === undefined ? bridge.invoke(cmd) : bridge.invoke(cmd, args);
  results.push({ cmd, args: args ?? null, ...(await settle(call, 30000)) });
}
await report("calls", { presence, os: bridge.os, results });

// Links. A listener added now runs after the bridge's own (added at document
// start): it records whether the click was cancelled by then, and cancels it
// so that no click here navigates.
const seen = new Map();
window.addEventListener("click", (event) => {
  if (event.target.closest("[data-user-link]")) return;  // the test's own click, below
  const name = event.target.closest("[data-case]")?.dataset.case;
  seen.set(name, event.defaultPrevented);
  event.preventDefault();
});

const links = document.getElementById("links");
function htmlLink(name, href, target) {
  const anchor = document.createElement("a");
  if (href !== null) anchor.href = href;
  if (target) anchor.target = target;
  anchor.dataset.case = name;
  anchor.textContent = name;
  links.append(anchor);
  return anchor;
}
function svgLink(name, href) {
  const svg = document.createElementNS("http://www.w3.org/2000/svg", "svg");
  const anchor = document.createElementNS("http://www.w3.org/2000/svg", "a");
  anchor.setAttribute("href", href);
  anchor.setAttribute("target", "_blank");
  anchor.dataset.case = name;
  const text = document.createElementNS("http://www.w3.org/2000/svg", "text");
  text.textContent = name;
  anchor.append(text);
  svg.append(anchor);
  links.append(svg);
  return text;
}

// [name, element to click, mouse event options]
const clicks = [
  ["blank", htmlLink("blank", "https://click.example/blank", "_blank"), {}],
  ["meta", htmlLink("meta", "https://click.example/meta", "_blank"), { metaKey: true }],
  ["alt", htmlLink("alt", "https://click.example/alt", "_blank"), { altKey: true }],
  ["middle", htmlLink("middle", "https://click.example/middle", "_blank"), { button: 1 }],
  ["cancelled", htmlLink("cancelled", "https://click.example/cancelled", "_blank"), {}],
  ["ftp", htmlLink("ftp", "ftp://click.example/ftp", "_blank"), {}],
  ["custom", htmlLink("custom", "portfolio://click/custom", "_blank"), {}],
  ["no-href", htmlLink("no-href", null, "_blank"), {}],
  ["plain", htmlLink("plain", "https://click.example/plain", null), {}],
  ["ctrl", htmlLink("ctrl", "https://click.example/ctrl", null), { ctrlKey: true }],
  ["shift", htmlLink("shift", "mailto:shift@click.example", null), { shiftKey: true }],
  ["svg", svgLink("svg", "https://click.example/svg"), {}],
  ["fails", htmlLink("fails", "https://launcher-fails.example/click", "_blank"), {}],
];
clicks[4][1].addEventListener("click", (event) => event.preventDefault());

// A hand-off the launcher fails is announced on the bridge's events.
const failedOpens = [];
bridge.events.listen("open-failed", ({ payload }) => failedOpens.push(payload));

const clickResults = {};
for (const [name, element, options] of clicks) {
  element.dispatchEvent(
    new MouseEvent("click", { bubbles: true, cancelable: true, composed: true, ...options }),
  );
  clickResults[name] = seen.get(name) ?? null;
}
for (let waited = 0; failedOpens.length === 0 && waited < 30000; waited += 100) await sleep(100);
await sleep(1000);  // room for a wrong second announcement to show up
await report("clicks", { results: clickResults, failedOpens });

// The bridge's message handler lives in the host's own script world: page
// script finds no handler to post a forged or malformed message to, and no
// one offers the bridge's element to a page that asks for it after start-up.
const handlers = window.webkit && window.webkit.messageHandlers;
const reachable = {
  handler: typeof (handlers && handlers.hostBridge),
  anyHandler: handlers ? Object.keys(handlers).length : 0,
};
let offered = 0;
const countOffer = (event) => {
  if (event.relatedTarget) offered++;
};
window.addEventListener("host-bridge-offer", countOffer, true);
window.dispatchEvent(new Event("host-bridge-ask"));
window.removeEventListener("host-bridge-offer", countOffer, true);
reachable.offered = offered;
// The bridge still answers after the page asked.
reachable.afterAsk = (await settle(bridge.invoke("app_info"), 20000)).state;
await report("unreachable", reachable);

// Leaving the page origin from script is refused, and with no user gesture
// nothing goes to the browser: neither a loop of location changes nor a form
// submission. The page stays and reports again.
for (let i = 0; i < 20; i++) {
  location.href = "https://nav.example/scripted-" + i;
  await sleep(20);
}
const form = document.createElement("form");
form.action = "https://nav.example/form";
form.method = "get";
document.body.append(form);
form.submit();
await sleep(3000);

// A link covering the window, for the test to click as a user would: that
// navigation is refused too, but handed to the browser.
const userLink = document.createElement("a");
userLink.href = "https://nav.example/away";
userLink.textContent = "away";
userLink.dataset.userLink = "";
userLink.style.cssText = "position:fixed;inset:0;z-index:10;background:#fff";
document.body.append(userLink);
await report("still-here", { href: location.href, presence: "__HOST_BRIDGE__" in window });

// History for the window's Back and Forward: two entries on top of the page,
// each step through them reported with the address it reached.
history.pushState(null, "", "#one");
history.pushState(null, "", "#two");
window.addEventListener("popstate", () => report("history", { hash: location.hash }));
await report("history-ready", { hash: location.hash });
