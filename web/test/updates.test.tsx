import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { overrideSettings } from "@/config/settings";
import { AppHotkeys, hotkeyAction } from "@/hotkeys/AppHotkeys";
import { NotificationProvider, NotificationStack } from "@/notifications/NotificationProvider";
import { fakeBridge } from "@/platform";
import { AboutDialog } from "@/updates/AboutDialog";
import { AppUpdaterProvider, useAppUpdater } from "@/updates/AppUpdaterProvider";
import { UpdateDialog } from "@/updates/UpdateDialog";

const RELEASE = { rid: 3, currentVersion: "1.5.1", version: "1.6.0", date: "2026-01-02", body: "Notes" };
const HEADERS = { Authorization: "Basic dXBkYXRlcw==" };

function State() {
  const { updateInfo } = useAppUpdater();
  return <output data-testid="update-info">{JSON.stringify(updateInfo)}</output>;
}

async function mountUpdater() {
  const view = render(
    <NotificationProvider>
      <AppUpdaterProvider requestHeaders={HEADERS}>
        <State />
        <NotificationStack top={0} />
        <UpdateDialog />
      </AppUpdaterProvider>
    </NotificationProvider>,
  );
  await waitFor(() => expect(fakeBridge().listenerCount("check-for-updates")).toBe(1));
  return view;
}
const info = () => JSON.parse(screen.getByTestId("update-info").textContent ?? "null");
const titles = () =>
  Array.from(document.querySelectorAll("[data-notification-type]")).map((card) => card.querySelector("p")?.textContent);

afterEach(() => vi.restoreAllMocks());

describe("AppUpdaterProvider", () => {
  it("checks once at start quietly, downloads a release with the headers and opens the dialog", async () => {
    const log = vi.spyOn(console, "log").mockImplementation(() => undefined);
    fakeBridge().answer("plugin:updater|check", RELEASE);
    fakeBridge().answer("plugin:updater|download", null);
    await mountUpdater();
    await waitFor(() => expect(info()).toMatchObject({ available: true, version: "1.6.0", date: "2026-01-02" }));
    expect(fakeBridge().callsOf("plugin:updater|check")).toEqual([
      { cmd: "plugin:updater|check", args: { headers: HEADERS } },
    ]);
    expect(fakeBridge().callsOf("plugin:updater|download")[0].args).toEqual({ rid: 3, headers: HEADERS });
    expect(titles()).toEqual([]);
    expect(await screen.findByRole("dialog", { name: "Update Available" })).toHaveTextContent(
      "A new version of Wrenfold is available.",
    );
    expect(log.mock.calls.map((call) => call[0])).toEqual([
      "Update available:",
      "Downloading update...",
      "Update downloaded successfully",
    ]);
  });

  it("tells a requested check without a release, and passes through null first", async () => {
    vi.spyOn(console, "log").mockImplementation(() => undefined);
    fakeBridge().answer("plugin:updater|check", null);
    await mountUpdater();
    await waitFor(() => expect(info()).toEqual({ available: false }));
    expect(titles()).toEqual([]);

    let answer: (value: null) => void = () => undefined;
    fakeBridge().answer("plugin:updater|check", () => new Promise((resolve) => (answer = resolve)));
    act(() => fakeBridge().fire("check-for-updates"));
    await waitFor(() => expect(info()).toBeNull());
    await act(async () => answer(null));
    await waitFor(() => expect(titles()).toEqual(["No Updates Available"]));
    expect(document.querySelector("[data-notification-type]")).toHaveTextContent(
      "You are running the latest version of Wrenfold.",
    );
  });

  it("clears every notification after a requested download, and reopens the closed dialog", async () => {
    vi.spyOn(console, "log").mockImplementation(() => undefined);
    const user = userEvent.setup();
    fakeBridge().answer("plugin:updater|check", RELEASE);
    fakeBridge().answer("plugin:updater|download", null);
    await mountUpdater();
    await waitFor(() => expect(screen.getByRole("dialog")).toBeInTheDocument());
    await user.click(screen.getByRole("button", { name: "Close" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());

    act(() => fakeBridge().fire("new-notification", { title: "Unrelated", type: "critical" }));
    let finishDownload: (value: null) => void = () => undefined;
    fakeBridge().answer("plugin:updater|download", () => new Promise((resolve) => (finishDownload = resolve)));
    act(() => fakeBridge().fire("check-for-updates"));
    await waitFor(() => expect(titles()).toEqual(["Unrelated", "Checking for Updates"]));
    await act(async () => finishDownload(null));
    await waitFor(() => expect(screen.getByRole("dialog")).toBeInTheDocument());
    expect(titles()).toEqual([]);
  });

  it("ends a failed download quietly, leaving the checking notification and no dialog", async () => {
    vi.spyOn(console, "log").mockImplementation(() => undefined);
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    fakeBridge().answer("plugin:updater|check", RELEASE);
    fakeBridge().fail("plugin:updater|download", "The update's signature could not be verified");
    await mountUpdater();
    await waitFor(() => expect(info()).toEqual({ available: false }));
    act(() => fakeBridge().fire("check-for-updates"));
    await waitFor(() => expect(error).toHaveBeenCalledTimes(2));
    expect(error).toHaveBeenCalledWith("Failed to check for updates:", "The update's signature could not be verified");
    expect(titles()).toEqual(["Checking for Updates"]);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("installs and restarts; a failed install keeps the dialog usable", async () => {
    vi.spyOn(console, "log").mockImplementation(() => undefined);
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const user = userEvent.setup();
    fakeBridge().answer("plugin:updater|check", RELEASE);
    fakeBridge().answer("plugin:updater|download", null);
    fakeBridge().fail("plugin:updater|install", "could not replace the program");
    await mountUpdater();
    const button = await screen.findByRole("button", { name: "Update Wrenfold Now" });
    await user.click(button);
    await waitFor(() => expect(screen.getByRole("button", { name: "Update Wrenfold Now" })).toBeEnabled());
    expect(error).toHaveBeenCalledWith("Failed to install update:", "could not replace the program");
    expect(fakeBridge().callsOf("plugin:process|restart")).toEqual([]);

    let finishInstall: (value: null) => void = () => undefined;
    fakeBridge().answer("plugin:updater|install", () => new Promise((resolve) => (finishInstall = resolve)));
    fakeBridge().answer("plugin:process|restart", null);
    await user.click(screen.getByRole("button", { name: "Update Wrenfold Now" }));
    expect(screen.getByRole("button", { name: "Installing..." })).toBeDisabled();
    await act(async () => finishInstall(null));
    await waitFor(() => expect(fakeBridge().callsOf("plugin:process|restart")).toHaveLength(1));
    expect(fakeBridge().callsOf("plugin:updater|install").at(-1)?.args).toEqual({ rid: 3 });
  });

  it("does not close the update dialog with Escape or a click outside", async () => {
    vi.spyOn(console, "log").mockImplementation(() => undefined);
    fakeBridge().answer("plugin:updater|check", RELEASE);
    fakeBridge().answer("plugin:updater|download", null);
    await mountUpdater();
    await screen.findByRole("dialog");
    fireEvent.keyDown(document, { key: "Escape" });
    fireEvent.mouseDown(document.body);
    expect(screen.getByRole("dialog")).toBeInTheDocument();
  });

  it("says so when asked to install with nothing downloaded", async () => {
    const log = vi.spyOn(console, "log").mockImplementation(() => undefined);
    fakeBridge().answer("plugin:updater|check", null);
    let install: () => Promise<void> = async () => undefined;
    function Grab() {
      install = useAppUpdater().installUpdate;
      return null;
    }
    render(
      <AppUpdaterProvider>
        <Grab />
      </AppUpdaterProvider>,
    );
    await act(async () => install());
    expect(log).toHaveBeenCalledWith("No update available to install");
    expect(fakeBridge().callsOf("plugin:updater|install")).toEqual([]);
  });
});

describe("AboutDialog", () => {
  it("opens on the menu event with the version and the year's notice; Escape closes it", async () => {
    overrideSettings({ makerLegalName: "Quorvane Ltd" });
    render(<AboutDialog />);
    await waitFor(() => expect(fakeBridge().listenerCount("open-about-modal")).toBe(1));
    expect(screen.queryByRole("dialog")).toBeNull();
    act(() => fakeBridge().fire("open-about-modal"));
    const dialog = await screen.findByRole("dialog", { name: "About" });
    await waitFor(() => expect(dialog).toHaveTextContent("Version 1.5.1"));
    expect(dialog).toHaveTextContent("Quorvane Wrenfold");
    expect(dialog).toHaveTextContent(`© ${new Date().getFullYear()} Quorvane Ltd.`);
    fireEvent.keyDown(document, { key: "Escape" });
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    overrideSettings();
  });

  it("leaves the version line out when get_version fails", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    fakeBridge().fail("get_version", "no version");
    render(<AboutDialog />);
    await waitFor(() => expect(fakeBridge().listenerCount("open-about-modal")).toBe(1));
    act(() => fakeBridge().fire("open-about-modal"));
    expect(await screen.findByRole("dialog")).not.toHaveTextContent("Version");
  });
});

describe("AppHotkeys", () => {
  const press = (key: string, modifiers: Partial<Record<"ctrl" | "shift" | "alt" | "meta", boolean>> = {}) => ({
    key,
    ctrlKey: !!modifiers.ctrl,
    shiftKey: !!modifiers.shift,
    altKey: !!modifiers.alt,
    metaKey: !!modifiers.meta,
  });

  it.each([
    [press("p", { ctrl: true }), "open-preferences"],
    [press("P", { ctrl: true }), "open-preferences"],
    [press("q", { ctrl: true }), "quit"],
    [press("Q", { ctrl: true, shift: true }), "user-sign-out"],
    [press("p", { ctrl: true, shift: true }), null],
    [press("q", { ctrl: true, alt: true }), null],
    [press("q", { ctrl: true, meta: true }), null],
    [press("q", { ctrl: true, shift: true, alt: true }), null],
    [press("p"), null],
    [press("q", { meta: true }), null],
    [press("x", { ctrl: true }), null],
  ])("%o -> %s", (keys, action) => {
    expect(hotkeyAction(keys)).toBe(action);
  });

  it("acts anywhere but in fields, and cancels the key's default", () => {
    fakeBridge().answer("quit_wrenfold", () => new Promise(() => undefined));
    render(
      <>
        <AppHotkeys />
        <input aria-label="search" />
        <textarea aria-label="notes" />
        <div aria-label="editor" contentEditable suppressContentEditableWarning />
      </>,
    );
    const event = new KeyboardEvent("keydown", { key: "p", ctrlKey: true, bubbles: true, cancelable: true });
    document.body.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(true);
    fireEvent.keyDown(document.body, { key: "Q", ctrlKey: true, shiftKey: true });
    fireEvent.keyDown(document.body, { key: "q", ctrlKey: true });
    for (const label of ["search", "notes", "editor"]) {
      fireEvent.keyDown(screen.getByLabelText(label), { key: "p", ctrlKey: true });
      fireEvent.keyDown(screen.getByLabelText(label), { key: "q", ctrlKey: true });
    }
    expect(fakeBridge().emitted).toEqual([
      { event: "open-preferences", payload: null },
      { event: "user-sign-out", payload: null },
    ]);
    expect(fakeBridge().callsOf("quit_wrenfold")).toHaveLength(1);
  });
});
