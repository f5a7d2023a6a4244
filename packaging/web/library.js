// The page's side of the browser's platform file (src/platform/os/os_web.cpp), linked in with
// --js-library.
mergeInto(LibraryManager.library, {
  // Fills the folder from the browser's storage (IndexedDB), then writes it back every save_ms
  // and when the page is left; mw_state_loaded() says when the filling is done. Without storage
  // (a private window, say) the folder still serves for the visit.
  mw_state_load__deps: ['$FS', '$IDBFS'],
  mw_state_load: function (folder_name, save_ms) {
    const folder = UTF8ToString(folder_name);
    Module.stateLoaded = false;
    try {
      FS.mkdir(folder);
      FS.mount(IDBFS, {}, folder);
    } catch (e) {
      Module.stateLoaded = true;
      return;
    }
    let saving = false;
    const save = () => {
      if (saving) return;
      saving = true;
      FS.syncfs(false, () => { saving = false; });
    };
    FS.syncfs(true, () => {
      Module.stateLoaded = true;
      setInterval(save, save_ms);
      addEventListener('pagehide', save);
    });
  },
  mw_state_loaded: function () {
    return Module.stateLoaded ? 1 : 0;
  },
  // Whether the key SDL was just handed is bound to one of the game's actions: the page prevents
  // the browser's default only for those.
  mw_key_bound: function (bound) {
    Module.keyBound = bound !== 0;
  },
  // The game's sound held (a paused level) or going on again.
  mw_sound_held: function (held) {
    if (Module.holdSound) Module.holdSound(held !== 0);
  },
  // A problem that stops the game, shown in the page.
  mw_show_problem: function (message) {
    if (Module.showProblem) Module.showProblem(UTF8ToString(message));
  },
});
