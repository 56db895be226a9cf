// Asks for a playlist's name (create, rename) or for the confirmation of a deletion.
import { useEffect, useRef, useState } from "react";
import { DangerButton, IconButton, PrimaryButton, SecondaryButton } from "@/ui/Buttons";
import { Dialog } from "@/ui/dialogs/Dialog";
import { CloseIcon } from "@/ui/icons";
import { useFieldClipboardKeys } from "@/ui/useFieldClipboardKeys";
import { canSubmitPlaylistName, NAME_MAX_LENGTH, playlistNameError } from "./playlistName";
import { usePlaylistActions, usePlaylistDialog, usePlaylists } from "./PlaylistProvider";
import type { PlaylistModal } from "./types";

function dialogTitle(modal: PlaylistModal | null): string {
  if (!modal) return "";
  if (modal.type === "create") return `Name Your ${modal.mode === "folder" ? "Playlist Folder" : "Playlist"}`;
  const noun = modal.target.isFolder ? "Folder" : "Playlist";
  return modal.type === "rename" ? `Rename ${noun}` : `Delete ${noun}?`;
}

export function PlaylistNameDialog() {
  const { activeModal, isPlaylistModalOpen, setIsPlaylistModalOpen } = usePlaylistDialog();
  const { checkDuplicatePlaylistName } = usePlaylists();
  const { handleCreatePlaylist, handleRenamePlaylist, handleDeletePlaylist } = usePlaylistActions();
  const [name, setName] = useState("");
  const [error, setError] = useState("");
  const [submitting, setSubmitting] = useState(false);
  const fieldRef = useRef<HTMLInputElement>(null);
  const cancelRef = useRef<HTMLButtonElement>(null);

  const kind = activeModal?.type ?? "create";
  const target = activeModal && activeModal.type !== "create" ? activeModal.target : undefined;

  useEffect(() => {
    setName(activeModal?.type === "rename" ? String(activeModal.target.name ?? "") : "");
    setError("");
    setSubmitting(false);
  }, [activeModal]);

  const edit = (text: string) => {
    setName(text);
    setError(playlistNameError(text, (trimmed) => checkDuplicatePlaylistName(trimmed, target?.id)));
  };
  const onClipboardKey = useFieldClipboardKeys(fieldRef, edit, NAME_MAX_LENGTH);

  const close = () => setIsPlaylistModalOpen(false);
  const canSubmit = canSubmitPlaylistName(kind, name, error === "", target?.name);

  const submit = async () => {
    if (!activeModal || !canSubmit || submitting) return;
    setSubmitting(true);
    const trimmed = name.trim();
    if (activeModal.type === "create") {
      await handleCreatePlaylist(trimmed, activeModal.mode === "folder", activeModal.assetId);
    } else if (activeModal.type === "rename") {
      await handleRenamePlaylist(trimmed, activeModal.target);
    } else if (activeModal.target.id) {
      await handleDeletePlaylist(activeModal.target.id);
    }
    close();
  };

  const isDelete = kind === "delete";
  const title = dialogTitle(activeModal);
  return (
    <Dialog
      open={isPlaylistModalOpen}
      onClose={close}
      initialFocus={isDelete ? cancelRef : fieldRef}
      label={title}
      panelClassName={isDelete ? "w-[279px]" : "w-[370px] max-w-[calc(100vw-48px)]"}
    >
      <div className="flex flex-col gap-4 rounded-lg border border-gray-800 bg-gray-900 p-5">
        <div className="flex items-start justify-between gap-2">
          <h2 className={`text-label-lg font-semibold ${isDelete ? "text-red-500" : "text-gray-0"}`}>{title}</h2>
          <IconButton aria-label="Close" onClick={close} className="-mr-2 -mt-1">
            <CloseIcon />
          </IconButton>
        </div>
        {isDelete ? (
          <p className="text-body-sm text-gray-400">This can't be undone.</p>
        ) : (
          <div className="flex flex-col gap-1">
            <input
              ref={fieldRef}
              type="text"
              aria-label="Playlist name"
              aria-invalid={error !== ""}
              value={name}
              maxLength={NAME_MAX_LENGTH}
              spellCheck={false}
              autoCorrect="off"
              autoCapitalize="off"
              autoComplete="off"
              onChange={(event) => edit(event.target.value)}
              onKeyDown={(event) => {
                if (event.key === "Enter") {
                  event.preventDefault();
                  void submit();
                  return;
                }
                void onClipboardKey(event);
              }}
              className={`h-10 rounded-md border bg-gray-950 px-3 text-body-md text-gray-0 outline-none ${
                error ? "border-red-500" : "border-gray-750 focus:border-blue-500"
              }`}
            />
            <p role="alert" className="min-h-5 text-body-sm text-red-500">
              {error}
            </p>
          </div>
        )}
        <div className={`flex gap-2 ${isDelete ? "justify-start" : "justify-end"}`}>
          <SecondaryButton ref={cancelRef} onClick={close}>
            Cancel
          </SecondaryButton>
          {isDelete ? (
            <DangerButton className="min-w-[138px]" disabled={!canSubmit || submitting} onClick={() => void submit()}>
              {submitting ? "Deleting..." : "Delete this Playlist"}
            </DangerButton>
          ) : (
            <PrimaryButton className="min-w-[100px]" disabled={!canSubmit || submitting} onClick={() => void submit()}>
              {submitting ? "Saving..." : "Save"}
            </PrimaryButton>
          )}
        </div>
      </div>
    </Dialog>
  );
}
