#!/usr/bin/env node
// stand-in-browser <url>: the desktop's web browser in the sign-in test, registered as the handler
// of http and https in the test's own XDG folders. It follows the page through its redirects as a
// browser would, and when a page sends it on to a URL of another scheme (the sign-in redirect page
// does), it opens that URL through the desktop (gio open), which starts the registered program for
// it: a real second launch. Lines go to $STAND_IN_BROWSER_LOG; the handed-on URL, which carries
// the sign-in code, only to $STAND_IN_BROWSER_LOG.handoff for the test to compare with.
import { spawnSync } from "node:child_process";
import { appendFileSync, writeFileSync } from "node:fs";

const logFile = process.env.STAND_IN_BROWSER_LOG;
const log = (line) => (logFile ? appendFileSync(logFile, `${line}\n`) : console.log(line));
const shown = (url) => `${url.protocol}//${url.host}${url.pathname}`;
const MAX_HOPS = 10;

// The target of <meta http-equiv="refresh" content="0;url=...">, entities undone.
function refreshTarget(html) {
  const match = /<meta\s+http-equiv="refresh"\s+content="\d+;\s*url=([^"]*)"/i.exec(html);
  if (!match) return null;
  return match[1].replace(
    /&(amp|lt|gt|quot|#39);/g,
    (_, e) => ({ amp: "&", lt: "<", gt: ">", quot: '"', "#39": "'" })[e],
  );
}

async function browse(start) {
  let url = new URL(start);
  for (let hop = 0; hop < MAX_HOPS; hop++) {
    if (url.protocol !== "http:" && url.protocol !== "https:") return handOff(url);
    const response = await fetch(url, {
      redirect: "manual",
      signal: AbortSignal.timeout(20000),
    });
    log(`${response.status} ${shown(url)}`);
    const location = response.headers.get("location");
    if (response.status >= 300 && response.status < 400 && location) {
      url = new URL(location, url);
      continue;
    }
    const next = refreshTarget(await response.text());
    if (!next) return log(`page shown ${shown(url)}`);
    url = new URL(next, url);
  }
  log("too many redirects");
  process.exitCode = 1;
}

function handOff(url) {
  if (logFile) writeFileSync(`${logFile}.handoff`, url.href);
  log(`handing off ${shown(url)}`);
  const gio = spawnSync("gio", ["open", url.href], {
    stdio: ["ignore", "inherit", "inherit"],
    timeout: 30000,
  });
  log(`gio open exited ${gio.status}`);
  if (gio.status !== 0) process.exitCode = 1;
}

if (process.argv.length !== 3) {
  console.error("usage: stand-in-browser <url>");
  process.exit(2);
}
await browse(process.argv[2]).catch((error) => {
  log(`failed ${error.message}`);
  process.exitCode = 1;
});
