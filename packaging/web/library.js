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
  // A problem that stops the game, shown in the page.
  mw_show_problem: function (message) {
    if (Module.showProblem) Module.showProblem(UTF8ToString(message));
  },
});
