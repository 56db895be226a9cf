import { Link } from "react-router";

export function PageLoading() {
  return <div className="p-6 text-body-sm font-semibold text-gray-500">Loading...</div>;
}

export function PageError() {
  return <div className="p-6 text-body-sm font-semibold text-gray-500">Error loading page...</div>;
}

export function FavoritesLoading() {
  return (
    <div className="p-6">
      <span className="hidden">Loading...</span>
    </div>
  );
}

export function NotFoundPage() {
  return (
    <div className="flex min-h-[60vh] flex-col items-center justify-center gap-4">
      <p className="text-display-sm font-semibold text-gray-100">Page not found.</p>
      <Link to="/" className="text-label-md text-blue-500 hover:underline">
        Return Home
      </Link>
    </div>
  );
}
