// The maker's notices at "/notifications": what the program fetches after sign-in.

export function defaultNotices(siteBase) {
  return {
    notifications: [
      {
        id: 101,
        app: "wrenfold",
        wrenfoldversion: { major: 1, minor: 6, patch: 0 },
        title: "Wrenfold 1.6.0 is coming",
        message: "A new version of Wrenfold brings faster installs.",
        releasenotes: ["Faster installs", "", "Playlists in the sidebar"],
        links: [{ name: "Read more", url: `${siteBase}/wrenfold-downloads` }],
      },
      {
        id: 102,
        title: "New HDRIs every week",
        message: "Fresh skies have arrived in the catalogue.",
        links: [{ name: "Browse", url: `${siteBase}/hdris` }],
      },
    ],
  };
}
