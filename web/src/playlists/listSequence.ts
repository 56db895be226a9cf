// Orders the playlist list answers and rename answers that overlap: the newest list request wins,
// and a list asked for before a rename was stored still shows the renamed record.
import type { Playlist } from "@/services";

export class PlaylistListSequence {
  private requested = 0;
  private applied = 0;
  /** Renamed records, each with the last list request that may not reflect it. */
  private readonly renamed = new Map<string, { record: Playlist; notIn: number }>();

  /** A ticket for a list request about to go out. */
  begin(): number {
    return ++this.requested;
  }

  /** The records to show for the answer of `ticket`, or null when a newer answer is shown already. */
  accept(ticket: number, records: Playlist[]): Playlist[] | null {
    if (ticket <= this.applied) return null;
    this.applied = ticket;
    for (const [id, rename] of this.renamed) if (ticket > rename.notIn) this.renamed.delete(id);
    if (this.renamed.size === 0) return records;
    return records.map((record) => this.renamed.get(String(record.id))?.record ?? record);
  }

  /** A rename's stored record: list answers of requests made until now get it laid over them. */
  rename(stored: Playlist): void {
    this.renamed.set(String(stored.id), { record: stored, notIn: this.requested });
  }
}
