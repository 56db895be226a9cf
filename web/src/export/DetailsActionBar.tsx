// Inert form until the real action bar of the details panel lands.
import type { Asset } from "@/services";

export function DetailsActionBar(_props: { asset: Asset }) {
  return null;
}
