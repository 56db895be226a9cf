import * as platform from "@/platform";
import { fakeBridge, invoke } from "@/platform";
import { screen } from "@testing-library/react";
import { readFileSync } from "node:fs";
import { resolve } from "node:path";

describe("platform bridge (fake)", () => {
  it("rejects unknown commands with the bridge's text", async () => {
    await expect(invoke("nope")).rejects.toBe("Command nope not found");
  });

  it("delivers emitted events to page listeners until they unlisten", async () => {
    const seen: unknown[] = [];
    const stop = await platform.listen("preferences-saved", (e) => seen.push(e));
    await platform.emit("preferences-saved", { a: 1 });
    fakeBridge().fire("preferences-saved");
    stop();
    stop();
    await platform.emit("preferences-saved", 2);
    expect(seen).toEqual([
      { event: "preferences-saved", payload: { a: 1 } },
      { event: "preferences-saved", payload: null },
    ]);
    await vi.waitFor(() => expect(fakeBridge().listenerCount("preferences-saved")).toBe(0));
  });

  const PREFS = {
    user_assets_path: "/l",
    dcc: "",
    renderer: "",
    image_type: "",
    ports: { blender: 1, houdini: 2, unreal_engine: 3, cinema4d: 4, substance_painter: 5 },
  };
  const ASSET = { assetCode: "A", type: "HDRI", productCode: "P" };
  const MESSAGE = { dcc: "BLENDER", renderer: "", assetType: "HDRI", pathToAsset: "/a.hdr", triplanar: false };
  // Every command of the program, by the list's own names: the type makes the table complete.
  const COMMAND_CALLS = {
    load_user_preferences: [() => platform.loadUserPreferences(), undefined],
    save_user_preferences: [() => platform.saveUserPreferences(PREFS), { prefs: PREFS }],
    get_application_updates: [() => platform.getApplicationUpdates(), undefined],
    get_version: [() => platform.getVersion(), undefined],
    quit_wrenfold: [() => platform.quitWrenfold(), undefined],
    download_file: [
      () => platform.downloadFile("u", "f", "e", ASSET),
      { url: "u", filePath: "f", extractPath: "e", asset: ASSET },
    ],
    download_asset_snapshot: [
      () => platform.downloadAssetSnapshot("u", [1, 2], true),
      { url: "u", key: [1, 2], forceDownload: true },
    ],
    load_manifests: [() => platform.loadManifests("/lib", 100), { pathToTraverse: "/lib", batchSize: 100 }],
    manage_subfolders: [() => platform.manageSubfolders("/lib"), { pathToManage: "/lib" }],
    create_subfolders: [() => platform.createSubfolders("/lib"), { pathToCreate: "/lib" }],
    check_file_paths_exist: [
      () => platform.checkFilePathsExist([{ filePath: "/a.fbx", fileExtension: "fbx" }]),
      { contents: [{ filePath: "/a.fbx", fileExtension: "fbx" }] },
    ],
    show_in_file_browser: [() => platform.showInFileBrowser("/a"), { path: "/a" }],
    encrypt: [() => platform.encrypt("d", [7]), { data: "d", key: [7] }],
    decrypt: [() => platform.decrypt("d", [7]), { data: "d", key: [7] }],
    connect: [() => platform.connect(8910), { port: 8910 }],
    disconnect: [() => platform.disconnect(), undefined],
    send_message: [() => platform.sendMessage(MESSAGE), MESSAGE],
  } satisfies Record<platform.CommandName, [() => Promise<unknown>, unknown]>;

  it.each(Object.entries(COMMAND_CALLS))("sends %s by its bridge name and keys", async (cmd, [call, args]) => {
    // quit_wrenfold never settles: the call is checked once it was sent.
    fakeBridge().answer(cmd, null);
    void call();
    await vi.waitFor(() => expect(fakeBridge().callsOf(cmd)).toEqual([{ cmd, args }]));
  });

  it.each<[string, () => Promise<unknown>, string, unknown]>([
    ["clipboard", () => platform.writeClipboardText("hi"), "plugin:clipboard-manager|write_text", { text: "hi" }],
    [
      "shell open",
      () => platform.openExternal("https://example.test"),
      "plugin:shell|open",
      { path: "https://example.test" },
    ],
    [
      "dialog open",
      () => platform.openDialog({ directory: true }),
      "plugin:dialog|open",
      { options: { directory: true } },
    ],
    [
      "path",
      () => platform.resolveDirectory(platform.BaseDirectory.AppData, "x"),
      "plugin:path|resolve_directory",
      { directory: 14, path: "x" },
    ],
  ])("sends the plug-in call %s by its bridge name and keys", async (_label, call, cmd, args) => {
    fakeBridge().answer(cmd, null);
    await call();
    expect(fakeBridge().callsOf(cmd)).toEqual([{ cmd, args }]);
  });

  it("sends a channel as its wire text and resolves a drag with its one message", async () => {
    fakeBridge().answer("plugin:drag|start_drag", (args: Record<string, unknown>) => {
      const id = Number(String(args.onEvent).split(":")[1]);
      fakeBridge().post(id, { result: "Dropped", cursorPos: { x: 1, y: 2 } });
      return null;
    });
    await expect(platform.startDrag(["/a.png"], "/icon.png")).resolves.toEqual({
      result: "Dropped",
      cursorPos: { x: 1, y: 2 },
    });
    const [call] = fakeBridge().callsOf("plugin:drag|start_drag");
    expect(call.args).toMatchObject({ item: ["/a.png"], image: "/icon.png", options: {} });
    expect(String((call.args as Record<string, unknown>).onEvent)).toMatch(/^__CHANNEL__:\d+$/);
  });

  it("decodes a text file answered as bytes", async () => {
    fakeBridge().answer("plugin:fs|read_text_file", Array.from(new TextEncoder().encode("héllo")));
    await expect(platform.readTextFile("/data/assets.json.enc")).resolves.toBe("héllo");
  });

  it("prefers the native bridge when the shell injected one", async () => {
    const native = { ...platform.createFakeBridge() };
    native.answer("get_version", "9.9.9");
    window.__WRENFOLD__ = native;
    try {
      await expect(platform.getVersion()).resolves.toBe("9.9.9");
      expect(platform.isNative()).toBe(true);
    } finally {
      delete window.__WRENFOLD__;
    }
  });
});

describe("native name contracts", () => {
  // The native lists are the source of the names; the page's lists must say the same, in their order.
  it.each<[string, string, string, readonly string[]]>([
    ["commands of the native command table", "src/bridge/command_table.h", "kCommandNames", platform.COMMAND_NAMES],
    ["events of the native event list", "src/events/page_events.h", "kPageEventNames", platform.NATIVE_EVENT_NAMES],
  ])("names the %s, in its order", (_subject, header, list, names) => {
    const text = readFileSync(resolve(__dirname, "../..", header), "utf8");
    const body = new RegExp(`${list}\\[\\] = \\{([\\s\\S]*?)\\};`).exec(text)?.[1] ?? "";
    const native = [...body.replace(/^\s*\/\/.*$/gm, "").matchAll(/"([^"]+)"/g)].map((match) => match[1]);
    expect(native.length).toBeGreaterThan(0);
    expect(names).toEqual(native);
  });
});

describe("platform bridge choice", () => {
  // A fresh copy of the modules: nothing has chosen the fake there, as in the built program.
  const freshModules = async () => {
    vi.resetModules();
    return import("@/platform");
  };

  it("has no bridge until the shell injects one or the fake is chosen explicitly", async () => {
    const fresh = await freshModules();
    expect(fresh.hasBridge()).toBe(false);
    expect(() => fresh.bridge()).toThrow(fresh.BRIDGE_MISSING);
    expect(() => fresh.invoke("get_version")).toThrow(fresh.BRIDGE_MISSING);

    const native = fresh.createFakeBridge();
    window.__WRENFOLD__ = native;
    try {
      expect(fresh.bridge()).toBe(native);
      expect(() => fresh.fakeBridge()).toThrow("the native bridge is present");
    } finally {
      delete window.__WRENFOLD__;
    }
    expect(fresh.hasBridge()).toBe(false);

    const fake = fresh.fakeBridge();
    expect(fresh.bridge()).toBe(fake);
    expect([fresh.hasBridge(), fresh.isNative()]).toEqual([true, false]);
  });

  it("starts the page as an on-screen error, with no screen of the program, when the bridge is missing", async () => {
    await freshModules();
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    document.body.innerHTML = '<div id="root"></div>';
    await import("@/main");
    const alert = await screen.findByRole("alert");
    expect(alert).toHaveTextContent("Wrenfold cannot start this page.");
    expect(alert).toHaveTextContent("window.__WRENFOLD__");
    expect(screen.queryByRole("button")).toBeNull();
    expect(console.error).toHaveBeenCalledWith(expect.stringContaining("Wrenfold cannot start"));
  });
});
