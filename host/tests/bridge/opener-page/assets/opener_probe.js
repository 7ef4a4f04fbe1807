// Hands each kind of outside address to the host's opener, then lays out one
// target=_blank link per kind for the test to click. Every step is reported,
// by POST, to the test's listener on localhost:4000.
const report = (event, body) =>
  fetch("http://localhost:4000/report", {
    method: "POST",
    headers: { "Content-Type": "text/plain" },
    body: JSON.stringify({ event, ...body }),
  });

// Characters a shell would act on stay in (white space and control characters
// never pass the host's checks): the browser must get the address exactly as
// the page gave it.
const CALLED = [
  "https://open.example/downloads/app%201.0.0.deb?x=1&y=$(id)'\"`;|*#part",
  "http://localhost:4000/api/v1/health",
  "mailto:hello@arinvesk.dev?subject=Hello%20there&body=a%26b",
  "tel:+1-555-0100",
];
// Written as the page's URL parser writes them, which is what the link-click
// handler hands over.
const CLICKED = [
  "https://click.example/path?q=1&r=two#frag",
  "http://click.example:8080/x",
  "mailto:click@arinvesk.dev",
  "tel:+15550101",
];

const results = [];
for (const url of CALLED) {
  try {
    const value = await window.__HOST_BRIDGE__.invoke("opener.open_url", { url });
    results.push({ url, state: "resolved", value });
  } catch (error) {
    results.push({ url, state: "rejected", value: String(error) });
  }
}

const links = document.getElementById("links");
for (const url of CLICKED) {
  const anchor = document.createElement("a");
  anchor.href = url;
  anchor.target = "_blank";
  anchor.textContent = url;
  links.append(anchor);
}
await report("ready", { results, clicked: CLICKED });
