// The page bridge script (src/shell/gtk/page_bridge.js) in a fake page: what it sends to the
// native side, how answers settle the promises, and how events and channel messages reach the
// page. Run with `node --test`.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import vm from "node:vm";

const source = readFileSync(new URL("../../src/shell/gtk/page_bridge.js", import.meta.url), "utf8")
  .replace("__WF_BRIDGE_TOKEN__", "secret-token")
  .replace("__WF_OS_VALUES__", JSON.stringify({ os_type: "linux", eol: "\n" }));

// A page with the bridge injected; `answer(message)` plays the native side.
function loadBridge(answer) {
  const sent = [];
  const window = {
    webkit: {
      messageHandlers: {
        wrenfold: {
          postMessage(text) {
            const message = JSON.parse(text);
            sent.push(message);
            return Promise.resolve(answer(message));
          },
        },
      },
    },
  };
  const context = vm.createContext({ window, console, JSON, Promise, Array, Uint8Array });
  vm.runInContext(source, context);
  return { bridge: window.__WRENFOLD__, native: window.__WRENFOLD_NATIVE__, sent, window };
}

const ok = (value) => ({ ok: true, value });

test("invoke sends the command with the token and settles with the answer", async () => {
  const { bridge, sent } = loadBridge((message) =>
    message.cmd === "get_version" ? ok("1.5.1") : { ok: false, error: `Command ${message.cmd} not found` },
  );
  assert.equal(await bridge.invoke("get_version"), "1.5.1");
  assert.deepEqual(sent[0], { token: "secret-token", cmd: "get_version", args: {} });
  await assert.rejects(bridge.invoke("nope", { a: 1 }), (error) => error === "Command nope not found");
  assert.deepEqual(sent[1].args, { a: 1 });
});

test("raw bytes travel as a bytes payload; arguments that cannot be sent reject", async () => {
  const { bridge, sent } = loadBridge(() => ok(null));
  await bridge.invoke("save", new Uint8Array([1, 2, 255]));
  await bridge.invoke("save", new Uint8Array([9, 8, 7]).buffer);
  assert.deepEqual(sent[0], { token: "secret-token", cmd: "save", bytes: [1, 2, 255] });
  assert.deepEqual(sent[1].bytes, [9, 8, 7]);
  const cyclic = {};
  cyclic.self = cyclic;
  await assert.rejects(bridge.invoke("x", cyclic), (error) => typeof error === "string");
});

test("a channel travels as its reference and receives the native messages until its call ends", async () => {
  let answer;
  const { bridge, native, sent } = loadBridge(() => new Promise((resolve) => (answer = resolve)));
  const received = [];
  const channel = new bridge.Channel((message) => received.push(message));
  const call = bridge.invoke("plugin:drag|start_drag", { item: ["/a.fbx"], onEvent: channel });
  assert.equal(sent[0].args.onEvent, `__CHANNEL__:${channel.id}`);
  native.channel(channel.id, { result: "Dropped" });
  channel.onmessage = (message) => received.push(["replaced", message]);
  native.channel(channel.id, "again");
  native.channel(channel.id + 1000, "unknown channel");
  answer(ok(null));
  await call;
  // Dropped once the call has ended, answered or refused.
  native.channel(channel.id, "after the call");
  assert.deepEqual(received, [{ result: "Dropped" }, ["replaced", "again"]]);

  const refused = new bridge.Channel((message) => received.push(message));
  const failing = bridge.invoke("plugin:drag|start_drag", { onEvent: refused });
  answer({ ok: false, error: "no window" });
  await assert.rejects(failing);
  native.channel(refused.id, "after the refusal");
  assert.equal(received.length, 2);
});

test("events reach every listener of their name until it unlistens", async () => {
  const { bridge, native, sent } = loadBridge((message) =>
    message.cmd === "plugin:event|listen" ? ok(message.args.handler) : ok(null),
  );
  const heard = [];
  const first = await bridge.listen("host-connected", (event) => heard.push(["first", event.payload]));
  await bridge.listen("host-connected", (event) => heard.push(["second", event.event]));
  await bridge.listen("other", () => heard.push(["other"]));
  assert.equal(sent[0].cmd, "plugin:event|listen");
  assert.deepEqual(sent[0].args, { event: "host-connected", handler: first });

  native.event("host-connected", "{}");
  await bridge.unlisten("host-connected", first);
  assert.deepEqual(sent.at(-1).args, { event: "host-connected", eventId: first });
  native.event("host-connected", null);
  assert.deepEqual(heard, [
    ["first", "{}"],
    ["second", "host-connected"],
    ["second", "host-connected"],
  ]);
});

test("a listener that throws does not keep the others from the event", async () => {
  const { bridge, native } = loadBridge((message) => ok(message.args?.handler ?? null));
  const heard = [];
  const quiet = console.error;
  console.error = () => {};
  try {
    await bridge.listen("x", () => {
      throw new Error("boom");
    });
    await bridge.listen("x", (event) => heard.push(event.payload));
    native.event("x", 1);
  } finally {
    console.error = quiet;
  }
  assert.deepEqual(heard, [1]);
});

test("a refused listen registers nothing; emit sends null for no payload", async () => {
  const { bridge, native, sent } = loadBridge((message) =>
    message.cmd === "plugin:event|listen" ? { ok: false, error: "Event name must include only …" } : ok(null),
  );
  const heard = [];
  await assert.rejects(bridge.listen("bad name", () => heard.push(1)));
  native.event("bad name", 1);
  assert.deepEqual(heard, []);
  await bridge.emit("open-preferences");
  assert.deepEqual(sent.at(-1), {
    token: "secret-token",
    cmd: "plugin:event|emit",
    args: { event: "open-preferences", payload: null },
  });
});

test("the bridge object cannot be replaced or changed by the page", () => {
  const { bridge, window } = loadBridge(() => ok(null));
  assert.ok(Object.isFrozen(bridge));
  assert.equal(Reflect.set(window, "__WRENFOLD__", { invoke: () => "hijacked" }), false);
  assert.equal(window.__WRENFOLD__, bridge);
  assert.equal(bridge.os.os_type, "linux");
  assert.deepEqual(Object.keys(bridge).sort(), ["Channel", "emit", "invoke", "listen", "os", "unlisten"]);
});
