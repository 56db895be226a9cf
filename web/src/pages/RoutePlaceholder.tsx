// Content of a route whose page comes with a later issue.
export function RoutePlaceholder({ title }: { title: string }) {
  return (
    <section className="p-6">
      <h1 className="text-display-sm font-semibold text-gray-0">{title}</h1>
    </section>
  );
}
