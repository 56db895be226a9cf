export function LoadingView() {
  return (
    <div className="flex min-h-screen w-full flex-1 items-center justify-center text-display-lg font-semibold text-gray-700">
      Loading...
    </div>
  );
}
