// The snapshot loader against the fake services (descriptor) and the platform fake (core commands).
import { render, screen, waitFor } from "@testing-library/react";
import { createMemoryRouter, RouterProvider } from "react-router";
import { startFakeServices, type FakeServices } from "../../tools/fake-services/server.js";
import { AuthContext, type AuthValue } from "@/auth/AuthProvider";
import { overrideSettings } from "@/config/settings";
import { fakeBridge } from "@/platform";
import { useSearchIndexLoading, useSetSearchText, useSuggestions } from "@/search/AssetSearchProvider";
import { SNAPSHOT_ID_KEY, SnapshotLoader } from "@/snapshot/SnapshotLoader";
import { signedInAuth } from "./session";

const KEY_HEX = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
const FILE = "/home/u/.local/share/wrenfold/snapshot.dat";
let services: FakeServices;

beforeAll(async () => {
  services = await startFakeServices({ quiet: true });
});
afterAll(() => services.close());
beforeEach(() => {
  overrideSettings({ catalogApiBase: `${services.url}/api`, dataKey: KEY_HEX });
  services.clearFaults();
});
afterEach(() => overrideSettings());

async function encryptText(text: string, keyHex = KEY_HEX): Promise<string> {
  const keyBytes = Uint8Array.from(keyHex.match(/../g)!.map((pair) => parseInt(pair, 16)));
  const key = await crypto.subtle.importKey("raw", keyBytes, "AES-GCM", false, ["encrypt"]);
  const nonce = crypto.getRandomValues(new Uint8Array(12));
  const sealed = new Uint8Array(
    await crypto.subtle.encrypt({ name: "AES-GCM", iv: nonce }, key, new TextEncoder().encode(text)),
  );
  return btoa(String.fromCharCode(...nonce, ...sealed));
}

/** The core's side: the download command reports the file before it returns. */
function scriptCore(fileText: string | (() => string), downloadError?: string) {
  const bridge = fakeBridge();
  bridge.answer("download_asset_snapshot", () => {
    if (downloadError) throw downloadError;
    bridge.fire("snapshot_ready", FILE);
    return null;
  });
  bridge.answer("plugin:fs|read_text_file", (args: { path?: string } | undefined) => {
    if (args?.path !== FILE) throw "forbidden path";
    return typeof fileText === "function" ? fileText() : fileText;
  });
  return bridge;
}

function Probe() {
  const loading = useSearchIndexLoading();
  const suggestions = useSuggestions();
  const setText = useSetSearchText();
  return (
    <>
      <output data-testid="loading">{String(loading)}</output>
      <button onClick={() => setText("wood")}>type</button>
      <output data-testid="suggestions">{suggestions.map((s) => s.text).join("|")}</output>
    </>
  );
}

function mount(auth: AuthValue = signedInAuth) {
  const router = createMemoryRouter(
    [
      {
        path: "*",
        element: (
          <AuthContext.Provider value={auth}>
            <SnapshotLoader>
              <Probe />
            </SnapshotLoader>
          </AuthContext.Provider>
        ),
      },
    ],
    { initialEntries: ["/"] },
  );
  return render(<RouterProvider router={router} />);
}

const demoAssets = () => services.data.assets.filter((a) => a.status === "PUBLISHED");

describe("SnapshotLoader", () => {
  it("downloads, decrypts and indexes the snapshot; the id is stored after the download", async () => {
    const log = vi.spyOn(console, "log").mockImplementation(() => undefined);
    const bridge = scriptCore(await encryptText(JSON.stringify(demoAssets())));
    mount();
    await waitFor(() => expect(screen.getByTestId("loading")).toHaveTextContent("false"));
    expect(log).toHaveBeenCalledWith("Snapshot ID mismatch. Forcing download. Old ID: null, New ID: snapshot-1");
    const [call] = bridge.callsOf("download_asset_snapshot");
    expect(call.args).toEqual({
      url: `${services.url}/files/snapshot.json`,
      key: [
        0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 238, 255, 0, 17, 34, 51, 68, 85, 102, 119, 136,
        153, 170, 187, 204, 221, 238, 255,
      ],
      forceDownload: true,
    });
    expect(window.localStorage.getItem(SNAPSHOT_ID_KEY)).toBe("snapshot-1");
    screen.getByText("type").click();
    await waitFor(() => expect(screen.getByTestId("suggestions")).toHaveTextContent(/^Wood$/));
    // A second report after a good read is ignored.
    bridge.fire("snapshot_ready", FILE);
    expect(bridge.callsOf("plugin:fs|read_text_file")).toHaveLength(1);
  });

  it("passes forceDownload false when the stored id matches", async () => {
    vi.spyOn(console, "log").mockImplementation(() => undefined);
    window.localStorage.setItem(SNAPSHOT_ID_KEY, "snapshot-1");
    const bridge = scriptCore(await encryptText("[]"));
    mount();
    await waitFor(() => expect(bridge.callsOf("download_asset_snapshot")).toHaveLength(1));
    expect(bridge.callsOf("download_asset_snapshot")[0].args).toMatchObject({ forceDownload: false });
  });

  it("keeps the old id when the download fails", async () => {
    vi.spyOn(console, "log").mockImplementation(() => undefined);
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    window.localStorage.setItem(SNAPSHOT_ID_KEY, "snapshot-0");
    scriptCore("", "Failed to download snapshot: 500");
    mount();
    await waitFor(() =>
      expect(error).toHaveBeenCalledWith(
        "Error validating and downloading snapshot:",
        "Failed to download snapshot: 500",
      ),
    );
    expect(window.localStorage.getItem(SNAPSHOT_ID_KEY)).toBe("snapshot-0");
  });

  it.each([
    ["not Base64", async () => "%%% not base64 %%%"],
    ["another key", () => encryptText("[]", "ff".repeat(32))],
    ["not JSON", () => encryptText("{oops")],
    ["not a list", () => encryptText('{"assets":[]}')],
  ])("a file that is %s is logged, clears the stored id and leaves the index loading", async (_name, make) => {
    vi.spyOn(console, "log").mockImplementation(() => undefined);
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    scriptCore(await make());
    mount();
    await waitFor(() => expect(error.mock.calls.some(([text]) => text === "Error loading snapshot file:")).toBe(true));
    await waitFor(() => expect(fakeBridge().callsOf("download_asset_snapshot")).toHaveLength(1));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(window.localStorage.getItem(SNAPSHOT_ID_KEY)).toBeNull();
    expect(screen.getByTestId("loading")).toHaveTextContent("true");
  });

  it("does not store the id when the file failed to read before the download returned", async () => {
    vi.spyOn(console, "log").mockImplementation(() => undefined);
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const bridge = fakeBridge();
    bridge.answer("plugin:fs|read_text_file", () => {
      throw "No such file or directory (os error 2)";
    });
    let answered!: () => void;
    const downloadReturned = new Promise<void>((resolve) => (answered = resolve));
    bridge.answer("download_asset_snapshot", async () => {
      bridge.fire("snapshot_ready", FILE);
      await waitFor(() => expect(error).toHaveBeenCalledWith("Error loading snapshot file:", expect.anything()));
      answered();
      return null;
    });
    mount();
    await downloadReturned;
    // Only promises lie between the answer and the loader's decision: one task later it is taken.
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(screen.getByTestId("loading")).toHaveTextContent("true");
    expect(window.localStorage.getItem(SNAPSHOT_ID_KEY)).toBeNull();
  });

  it.each([
    ["without an id", { assets: "http://x/s.json" }],
    ["without assets", { id: "s2" }],
  ])("a descriptor %s requests nothing", async (_name, body) => {
    const log = vi.spyOn(console, "log").mockImplementation(() => undefined);
    services.addFault({ path: "/api/asset-management-api/v1/snapshots", status: 200, body });
    scriptCore("");
    mount();
    await waitFor(() => expect(log).toHaveBeenCalledWith("No asset snapshot available or missing ID."));
    expect(fakeBridge().callsOf("download_asset_snapshot")).toHaveLength(0);
  });

  it("requests nothing while signed out", async () => {
    scriptCore("");
    mount({ ...signedInAuth, authn: null, accessToken: "" });
    await waitFor(() => expect(fakeBridge().listenerCount("snapshot_ready")).toBe(1));
    expect(fakeBridge().callsOf("download_asset_snapshot")).toHaveLength(0);
  });
});
