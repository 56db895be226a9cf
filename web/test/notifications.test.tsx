import { act, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { NotificationCard } from "@/notifications/NotificationCard";
import { isNewerVersion, isWebUrl, noticesToShow } from "@/notifications/notices";
import { NotificationProvider, NotificationStack, useNotifications } from "@/notifications/NotificationProvider";
import { stackWidth } from "@/notifications/NotificationStack";
import { fakeBridge } from "@/platform";

const notice = (id: number | string, extra: Record<string, unknown> = {}) => ({
  id,
  title: `Notice ${id}`,
  message: `Message ${id}`,
  links: [{ name: "Read", url: "https://example.com/read" }],
  ...extra,
});
const forWrenfold = (major: number, minor: number, patch: number, app = "wrenfold") => ({
  app,
  wrenfoldversion: { major, minor, patch },
});

describe("notice version test", () => {
  it.each([
    [1, 5, 2, "1.5.1", true],
    [1, 6, 0, "1.5.1", true],
    [2, 0, 0, "1.5.1", true],
    [1, 5, 1, "1.5.1", false],
    [1, 4, 9, "1.5.1", false],
    [0, 9, 9, "1.5.1", false],
    [1, 6, 0, "1.5", true],
    [1, 5, 9, "1.5", false], // a running version with two pieces compares only those
    [1, 5, 2, "x.y.z", false],
    // An unreadable piece decides nothing: the next piece is compared.
    [1, 5, 2, "x.5.1", true],
    [1, 5, 4, "1.x.3", true],
    [1, 5, 2, "1. .1", true],
    [1, 5, 0, "1.x.1", false],
  ])("%i.%i.%i against %s is newer: %s", (major, minor, patch, running, expected) => {
    expect(isNewerVersion({ major, minor, patch }, running)).toBe(expected);
  });

  it("applies to notices of this app only, ignoring case, and skips dismissed ones", () => {
    const shown = noticesToShow(
      [
        notice(1, forWrenfold(1, 5, 2)),
        notice(2, forWrenfold(1, 5, 1)),
        notice(3, forWrenfold(1, 6, 0, "WrenFold")),
        notice(4, forWrenfold(1, 4, 9, "WRENFOLD")),
        notice(5, forWrenfold(0, 0, 1, "other")),
        notice(6),
        notice("seven", forWrenfold(9, 0, 0)),
        "not a record",
        null,
      ],
      "1.5.1",
      ["seven"],
      () => undefined,
    );
    expect(shown.map((entry) => entry.id)).toEqual([1, 3, 5, 6]);
    expect(shown[0]).toMatchObject({ type: "update", showOnce: true, description: "Message 1", notes: [] });
  });

  it("keeps the release notes; the card skips empty ones", () => {
    const [entry] = noticesToShow([notice(1, { releasenotes: ["Faster", "", "Fixes"] })], "1.5.1", [], () => undefined);
    expect(entry.notes).toEqual(["Faster", "", "Fixes"]);
    render(<NotificationCard {...entry} onDismiss={() => undefined} />);
    expect(screen.getAllByRole("listitem").map((item) => item.textContent)).toEqual(["Faster", "Fixes"]);
  });

  it("shows every notice without the test when the running version is empty", () => {
    const shown = noticesToShow([notice(1, forWrenfold(1, 0, 0))], "", [], () => undefined);
    expect(shown).toHaveLength(1);
  });

  it("opens only web addresses from notice links", () => {
    const opened: string[] = [];
    const [entry] = noticesToShow(
      [
        notice(1, {
          links: [
            { name: "Web", url: "https://example.com/a" },
            { name: "File", url: "file:///etc/passwd" },
            { name: "Script", url: "javascript:alert(1)" },
          ],
        }),
      ],
      "1.5.1",
      [],
      (url) => opened.push(url),
    );
    entry.actions?.forEach((action) => action.handler());
    expect(opened).toEqual(["https://example.com/a"]);
    expect([isWebUrl("http://a.b/"), isWebUrl("mailto:x@y"), isWebUrl(7)]).toEqual([true, false, false]);
  });
});

function Probe() {
  const { notifications, removeNotification, addCriticalNotification } = useNotifications();
  return (
    <div>
      <output data-testid="list">
        {JSON.stringify(notifications.map(({ id, title, type }) => ({ id, title, type })))}
      </output>
      <button onClick={() => addCriticalNotification("Critical", "c")}>add critical</button>
      <button onClick={() => notifications[0] && removeNotification(notifications[0].id)}>remove first</button>
    </div>
  );
}

async function mountProvider() {
  const view = render(
    <NotificationProvider>
      <Probe />
      <NotificationStack top={0} />
    </NotificationProvider>,
  );
  await waitFor(() => expect(fakeBridge().listenerCount("application-update")).toBe(1));
  return view;
}
const list = () => JSON.parse(screen.getByTestId("list").textContent ?? "[]") as Array<{ title: string; type: string }>;

describe("NotificationProvider", () => {
  it("adds new-notification events by type and drops those without a title", async () => {
    await mountProvider();
    act(() => {
      fakeBridge().fire("new-notification", { title: "A", description: "a", type: "critical" });
      fakeBridge().fire("new-notification", { title: "B", type: "update" });
      fakeBridge().fire("new-notification", { description: "no title" });
      fakeBridge().fire("new-notification", { title: "" });
      fakeBridge().fire("new-notification", "not a record");
    });
    expect(list().map(({ title, type }) => [title, type])).toEqual([
      ["A", "critical"],
      ["B", "standard"],
    ]);
    act(() => fakeBridge().fire("clear-notifications"));
    expect(list()).toEqual([]);
  });

  it("keeps a dismissed notice away across restarts, and leaves storage alone for critical entries", async () => {
    const user = userEvent.setup();
    const payload = { notifications: [notice(11, forWrenfold(1, 6, 0)), notice(12)] };
    const first = await mountProvider();
    act(() => fakeBridge().fire("application-update", payload));
    await waitFor(() => expect(list().map((n) => n.title)).toEqual(["Notice 11", "Notice 12"]));
    expect(screen.getAllByRole("button", { name: "Read" })).toHaveLength(2);

    await user.click(screen.getAllByRole("button", { name: "Dismiss notification" })[0]);
    expect(list().map((n) => n.title)).toEqual(["Notice 12"]);
    expect(JSON.parse(window.localStorage.getItem("dismissedNotifications") ?? "null")).toEqual([11]);

    await user.click(screen.getByRole("button", { name: "add critical" }));
    await user.click(screen.getAllByRole("button", { name: "Dismiss notification" })[1]);
    expect(JSON.parse(window.localStorage.getItem("dismissedNotifications") ?? "null")).toEqual([11]);
    first.unmount();

    await mountProvider();
    act(() => fakeBridge().fire("application-update", payload));
    await waitFor(() => expect(list().map((n) => n.title)).toEqual(["Notice 12"]));
  });

  it("remembers every dismissed notice across restarts, not only the last one", async () => {
    const user = userEvent.setup();
    const payload = { notifications: [notice(13), notice(14), notice(15)] };
    const first = await mountProvider();
    act(() => fakeBridge().fire("application-update", payload));
    await waitFor(() => expect(list()).toHaveLength(3));
    await user.click(screen.getAllByRole("button", { name: "Dismiss notification" })[0]);
    await user.click(screen.getAllByRole("button", { name: "Dismiss notification" })[0]);
    first.unmount();

    await mountProvider();
    act(() => fakeBridge().fire("application-update", payload));
    await waitFor(() => expect(list().map((n) => n.title)).toEqual(["Notice 15"]));
  });

  it("shows each notice once per run, although the notices arrive again after every sign-in", async () => {
    await mountProvider();
    act(() => fakeBridge().fire("application-update", { notifications: [notice(16), notice(17)] }));
    await waitFor(() => expect(list()).toHaveLength(2));
    act(() => fakeBridge().fire("application-update", { notifications: [notice(16), notice(17), notice(18)] }));
    await waitFor(() => expect(list().map((n) => n.title)).toEqual(["Notice 16", "Notice 17", "Notice 18"]));
  });

  it("treats unreadable dismissed ids as none", async () => {
    window.localStorage.setItem("dismissedNotifications", "{not json");
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    await mountProvider();
    act(() => fakeBridge().fire("application-update", { notifications: [notice(21)] }));
    await waitFor(() => expect(list().map((n) => n.title)).toEqual(["Notice 21"]));
    error.mockRestore();
  });

  it("shows nothing when get_version fails, and ignores payloads without notices", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    await mountProvider();
    act(() => {
      fakeBridge().fire("application-update", {});
      fakeBridge().fire("application-update", { notifications: [] });
      fakeBridge().fire("application-update", { notifications: "many" });
    });
    fakeBridge().fail("get_version", "version unavailable");
    act(() => fakeBridge().fire("application-update", { notifications: [notice(31)] }));
    await waitFor(() =>
      expect(error).toHaveBeenCalledWith("Error creating application update notification", "version unavailable"),
    );
    expect(list()).toEqual([]);
    expect(fakeBridge().callsOf("get_version")).toHaveLength(1);
    error.mockRestore();
  });

  it("puts notifications emitted while the version is read before the notices", async () => {
    let release: (version: string) => void = () => undefined;
    fakeBridge().answer("get_version", () => new Promise<string>((resolve) => (release = resolve)));
    await mountProvider();
    act(() => fakeBridge().fire("application-update", { notifications: [notice(41)] }));
    act(() => fakeBridge().fire("new-notification", { title: "Meanwhile" }));
    await act(async () => release("1.5.1"));
    await waitFor(() => expect(list().map((n) => n.title)).toEqual(["Meanwhile", "Notice 41"]));
  });

  it("removes every entry sharing an id", async () => {
    const user = userEvent.setup();
    vi.spyOn(Date, "now").mockReturnValue(1000);
    await mountProvider();
    await user.click(screen.getByRole("button", { name: "add critical" }));
    await user.click(screen.getByRole("button", { name: "add critical" }));
    await user.click(screen.getByRole("button", { name: "remove first" }));
    expect(list()).toEqual([]);
    vi.restoreAllMocks();
  });
});

describe("NotificationStack", () => {
  it.each([
    [350, 300],
    [399, 349],
    [400, 333],
    [699, 333],
    [700, 408],
    [1440, 408],
  ])("is %i px window -> %i px wide", (windowWidth, width) => {
    expect(stackWidth(windowWidth)).toBe(width);
  });

  it("shows nothing while empty", async () => {
    await mountProvider();
    expect(screen.queryByTestId("notification-stack")).toBeNull();
  });
});

describe("useNotifications", () => {
  it("fails outside its provider", () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    expect(() => render(<Probe />)).toThrow("useNotifications must be used within a NotificationProvider");
    error.mockRestore();
  });
});
