// The name dialog, the sidebar panel and the playlist page, against the fake customer service.
import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { startFakeServices, type FakeServices } from "../../tools/fake-services/server.js";
import { overrideSettings } from "@/config/settings";
import { NavigationProvider } from "@/navigation/NavigationProvider";
import { fakeBridge } from "@/platform";
import { PlaylistNameDialog } from "@/playlists/PlaylistNameDialog";
import { PlaylistPage } from "@/playlists/PlaylistPage";
import { PlaylistsPanel } from "@/playlists/PlaylistsPanel";
import type { PlaylistModal } from "@/playlists/PlaylistProvider";
import { customerApi, renderPlaylists, signedIn } from "./playlistHarness";

let services: FakeServices;
let userCount = 0;
let user: string;
let api: ReturnType<typeof customerApi>;

beforeAll(async () => {
  services = await startFakeServices({ quiet: true });
});
afterAll(() => services.close());
beforeEach(() => {
  overrideSettings({ catalogApiBase: `${services.url}/api`, imagesHost: "images.example.test" });
  services.clearFaults();
  services.requests.length = 0;
  user = `screen-${++userCount}`;
  api = customerApi(services, user);
  vi.spyOn(console, "log").mockImplementation(() => undefined);
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
});
afterEach(() => overrideSettings());

async function withDialog(modal: PlaylistModal | null = null) {
  const view = renderPlaylists(<PlaylistNameDialog />, { userId: user });
  await waitFor(() => expect(view.probe.current.loading).toBe(false));
  const open = (next: PlaylistModal) =>
    act(() => {
      view.probe.current.setActiveModal(next);
      view.probe.current.setIsPlaylistModalOpen(true);
    });
  if (modal) open(modal);
  return { ...view, open };
}

const field = () => screen.getByLabelText<HTMLInputElement>("Playlist name");

describe("PlaylistNameDialog", () => {
  it.each<[PlaylistModal, string]>([
    [{ type: "create", mode: "playlist" }, "Name Your Playlist"],
    [{ type: "create", mode: "folder" }, "Name Your Playlist Folder"],
    [{ type: "rename", target: { id: "a", name: "A", version: 0 } }, "Rename Playlist"],
    [{ type: "rename", target: { id: "a", name: "A", version: 0, isFolder: true } }, "Rename Folder"],
    [{ type: "delete", target: { id: "a", name: "A", version: 0 } }, "Delete Playlist?"],
    [{ type: "delete", target: { id: "a", name: "A", version: 0, isFolder: true } }, "Delete Folder?"],
  ])("title of %j", async (modal, title) => {
    await withDialog(modal);
    expect(screen.getByRole("heading", { name: title })).toBeInTheDocument();
  });

  it("checks the name on every edit and saves a new playlist with Enter", async () => {
    await api.create({ name: "Taken" });
    const view = await withDialog({ type: "create", mode: "playlist" });
    await waitFor(() => expect(field()).toHaveFocus());
    const save = screen.getByRole("button", { name: "Save" });
    expect(save).toBeDisabled();
    await userEvent.type(field(), "Oak/");
    expect(screen.getByRole("alert")).toHaveTextContent("Only letters, numbers and spaces are allowed.");
    expect(field()).toHaveAttribute("aria-invalid", "true");
    await userEvent.clear(field());
    await userEvent.type(field(), "  taken ");
    expect(screen.getByRole("alert")).toHaveTextContent("A playlist with this name already exist.");
    expect(save).toBeDisabled();
    await userEvent.clear(field());
    await userEvent.type(field(), "   ");
    expect(screen.getByRole("alert")).toHaveTextContent("");
    expect(save).toBeDisabled();
    await userEvent.type(field(), " Oak 2 {Enter}");
    await waitFor(() => expect(view.probe.current.isPlaylistModalOpen).toBe(false));
    expect((await api.list()).map((r) => r.name)).toEqual(["Taken", "Oak 2"]);
  });

  it("rename starts with the name and needs a change; another letter case is allowed", async () => {
    const record = await api.create({ name: "Wood" });
    const view = await withDialog({ type: "rename", target: record });
    expect(field()).toHaveValue("Wood");
    const save = screen.getByRole("button", { name: "Save" });
    expect(save).toBeDisabled();
    await userEvent.type(field(), "  ");
    expect(save).toBeDisabled();
    await userEvent.clear(field());
    await userEvent.type(field(), "WOOD");
    expect(screen.getByRole("alert")).toHaveTextContent("");
    await userEvent.click(save);
    await waitFor(() => expect(view.probe.current.isPlaylistModalOpen).toBe(false));
    expect(view.probe.current.playlists.map((n) => n.name)).toEqual(["WOOD"]);
  });

  it("delete focuses Cancel, and its red button deletes", async () => {
    const record = await api.create({ name: "Bye" });
    const view = await withDialog({ type: "delete", target: record });
    expect(screen.getByText("This can't be undone.")).toBeInTheDocument();
    await waitFor(() => expect(screen.getByRole("button", { name: "Cancel" })).toHaveFocus());
    await userEvent.click(screen.getByRole("button", { name: "Delete this Playlist" }));
    await waitFor(() => expect(view.probe.current.isPlaylistModalOpen).toBe(false));
    expect(await api.list()).toEqual([]);
  });

  it("Escape closes and keeps the request; the next request starts afresh", async () => {
    const view = await withDialog({ type: "create", mode: "playlist" });
    await userEvent.type(field(), "Draft/");
    await userEvent.keyboard("{Escape}");
    expect(view.probe.current.isPlaylistModalOpen).toBe(false);
    expect(view.probe.current.activeModal).toEqual({ type: "create", mode: "playlist" });
    view.open({ type: "create", mode: "playlist", assetId: "x" });
    await waitFor(() => expect(field()).toHaveValue(""));
    expect(screen.getByRole("alert")).toHaveTextContent("");
  });

  it("handles the clipboard keys itself", async () => {
    const bridge = fakeBridge();
    bridge.answer("plugin:clipboard-manager|write_text", null);
    bridge.answer("plugin:clipboard-manager|read_text", "Pine/");
    await withDialog({ type: "create", mode: "playlist" });
    await userEvent.type(field(), "Old Oak");
    field().setSelectionRange(0, 4);
    fireEvent.keyDown(field(), { key: "x", ctrlKey: true });
    await waitFor(() => expect(field()).toHaveValue("Oak"));
    expect(bridge.callsOf("plugin:clipboard-manager|write_text")[0].args).toEqual({ text: "Old " });

    field().setSelectionRange(0, 0);
    fireEvent.keyDown(field(), { key: "v", ctrlKey: true });
    await waitFor(() => expect(field()).toHaveValue("Pine/Oak"));
    expect(field().selectionStart).toBe(5);
    expect(screen.getByRole("alert")).toHaveTextContent("Only letters, numbers and spaces are allowed.");

    fireEvent.keyDown(field(), { key: "a", ctrlKey: true });
    expect([field().selectionStart, field().selectionEnd]).toEqual([0, 8]);
    bridge.answer("plugin:clipboard-manager|read_text", "");
    fireEvent.keyDown(field(), { key: "v", ctrlKey: true });
    await waitFor(() => expect(field()).toHaveValue(""));
  });

  it("a pasted name never grows past 64 characters", async () => {
    fakeBridge().answer("plugin:clipboard-manager|read_text", "x".repeat(100));
    await withDialog({ type: "create", mode: "playlist" });
    await userEvent.type(field(), "ab");
    fireEvent.keyDown(field(), { key: "v", ctrlKey: true });
    await waitFor(() => expect(field().value).toHaveLength(64));
  });
});

describe("PlaylistsPanel", () => {
  it("lists folders and playlists, highlights the open one, and offers rename and delete", async () => {
    const folder = await api.create({ name: "Folder" });
    const inside = await api.create({ name: "Inside", parent: folder.id });
    const top = await api.create({ name: "Top" });
    const view = renderPlaylists(
      <NavigationProvider metadata={{ categories: [] }}>
        <PlaylistsPanel />
      </NavigationProvider>,
      { userId: user, route: `/playlists?id=${top.id}` },
    );
    await waitFor(() => expect(view.probe.current.loading).toBe(false));
    expect(screen.queryByText("Top")).toBeNull();
    await userEvent.click(screen.getByRole("button", { name: "My Playlists" }));
    const link = screen.getByRole("link", { name: "Top" });
    expect(link).toHaveAttribute("href", `/playlists?id=${top.id}`);
    expect(link).toHaveAttribute("aria-current", "page");

    const folderRow = screen.getByRole("button", { name: "Folder" });
    expect(screen.queryByText("Inside")).toBeNull();
    await userEvent.click(folderRow);
    expect(screen.getByRole("link", { name: "Inside" })).not.toHaveAttribute("aria-current");

    fireEvent.contextMenu(screen.getByRole("link", { name: "Inside" }), { clientX: 30, clientY: 40 });
    await userEvent.click(screen.getByText("Delete Playlist"));
    expect(view.probe.current.activeModal).toMatchObject({ type: "delete", target: { id: inside.id } });
    expect(view.probe.current.isPlaylistModalOpen).toBe(true);

    await userEvent.click(screen.getByRole("button", { name: "Create New Playlist" }));
    expect(view.probe.current.activeModal).toEqual({ type: "create", mode: "playlist" });
    expect(screen.getByRole("link", { name: "Top" })).toBeInTheDocument();
  });
});

describe("playlist page", () => {
  it("without a session redirects to /", async () => {
    const view = renderPlaylists(<PlaylistPage />, {
      route: "/playlists?id=x",
      auth: { ...signedIn(user), authn: null },
    });
    await waitFor(() => expect(view.where()).toBe("/"));
  });

  it("shows the playlist's assets by name with its menu, and its empty states", async () => {
    const [a, b] = services.data.assets;
    const record = await api.create({ name: "Mine" });
    await api.add(String(record.id), [String(b.id), String(a.id)]);
    const view = renderPlaylists(<PlaylistPage />, { userId: user, route: `/playlists?id=${record.id}` });
    expect(screen.getByText("Loading...")).toBeInTheDocument();
    await screen.findByRole("heading", { name: "Mine" });
    const shownNames = [String(a.name), String(b.name)].sort((x, y) => x.localeCompare(y));
    const [first, second] = shownNames.map((name) => screen.getByText(name));
    expect(first.compareDocumentPosition(second) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    expect(services.requests.find((r) => r.path.endsWith(`/${record.id}`))?.query).toBe(
      "?sort=&size=48&resolved=true&page=0",
    );

    await userEvent.click(screen.getByRole("button", { name: "Playlist menu" }));
    await userEvent.click(within(screen.getByRole("menu")).getByText("Rename Playlist"));
    expect(view.probe.current.activeModal).toMatchObject({ type: "rename", target: { id: record.id, name: "Mine" } });

    await act(() => view.router.navigate(`/playlists?id=${record.id}&assetType=GOBO`));
    await screen.findByText("No Assets Found");
    expect(
      screen.getByText(
        "No assets of this type found in your playlist. Try removing the filter or adding more assets to your playlist.",
      ),
    ).toBeInTheDocument();

    const empty = await api.create({ name: "Empty" });
    await act(() => view.router.navigate(`/playlists?id=${empty.id}`));
    await screen.findByText("No Playlist Assets");
    expect(screen.getByText("Add some assets to your playlist.")).toBeInTheDocument();
  });

  it("asks for the playlist again after a rename from its menu", async () => {
    const record = await api.create({ name: "Mine" });
    renderPlaylists(
      <>
        <PlaylistPage />
        <PlaylistNameDialog />
      </>,
      { userId: user, route: `/playlists?id=${record.id}` },
    );
    await screen.findByRole("heading", { name: "Mine" });
    const pageRequests = () => services.requests.filter((r) => r.method === "GET" && r.path.endsWith(`/${record.id}`));
    expect(pageRequests()).toHaveLength(1);
    await userEvent.click(screen.getByRole("button", { name: "Playlist menu" }));
    await userEvent.click(within(screen.getByRole("menu")).getByText("Rename Playlist"));
    await userEvent.clear(field());
    await userEvent.type(field(), "Ours{Enter}");
    await screen.findByRole("heading", { name: "Ours" });
    expect(pageRequests()).toHaveLength(2);
  });

  it("a failed request shows the error view", async () => {
    const view = renderPlaylists(<PlaylistPage />, { userId: user, route: "/playlists?id=missing" });
    await screen.findByText("Error loading page...");
    expect(view.where()).toBe("/playlists?id=missing");
  });
});
