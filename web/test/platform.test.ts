import * as platform from "@/platform";
import { fakeBridge, invoke } from "@/platform";
import { screen } from "@testing-library/react";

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

  it.each<[string, () => Promise<unknown>, string, unknown]>([
    [
      "save_user_preferences",
      () =>
        platform.saveUserPreferences({
          user_assets_path: "/l",
          dcc: "",
          renderer: "",
          image_type: "",
          ports: { blender: 1, houdini: 2, unreal_engine: 3, cinema4d: 4, substance_painter: 5 },
        }),
      "save_user_preferences",
      {
        prefs: {
          user_assets_path: "/l",
          dcc: "",
          renderer: "",
          image_type: "",
          ports: { blender: 1, houdini: 2, unreal_engine: 3, cinema4d: 4, substance_painter: 5 },
        },
      },
    ],
    [
      "download_file",
      () => platform.downloadFile("u", "f", "e", { assetCode: "A", type: "HDRI", productCode: "P" }),
      "download_file",
      { url: "u", filePath: "f", extractPath: "e", asset: { assetCode: "A", type: "HDRI", productCode: "P" } },
    ],
    [
      "download_asset_snapshot",
      () => platform.downloadAssetSnapshot("u", [1, 2], true),
      "download_asset_snapshot",
      { url: "u", key: [1, 2], forceDownload: true },
    ],
    [
      "load_manifests",
      () => platform.loadManifests("/lib", 100),
      "load_manifests",
      { pathToTraverse: "/lib", batchSize: 100 },
    ],
    ["connect", () => platform.connect(8910), "connect", { port: 8910 }],
    [
      "send_message",
      () =>
        platform.sendMessage({
          dcc: "BLENDER",
          renderer: "",
          assetType: "HDRI",
          pathToAsset: "/a.hdr",
          triplanar: false,
        }),
      "send_message",
      { dcc: "BLENDER", renderer: "", assetType: "HDRI", pathToAsset: "/a.hdr", triplanar: false },
    ],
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
  ])("sends %s by its bridge name and keys", async (_label, call, cmd, args) => {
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
