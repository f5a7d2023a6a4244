// The page's side of the browser's platform file (src/platform/os/os_web.cpp), linked in with
// --js-library.
mergeInto(LibraryManager.library, {
  // Fills the folder from the browser's storage (IndexedDB); mw_state_loaded() says when the
  // filling is done. From then on each file the game writes there is copied on its own
  // (mw_state_store), never the folder whole, which would take away another tab's files; and
  // the game is told when the page is hidden or left, to write what it has not yet. Without
  // storage (a private window, say) the folder still serves for the visit.
  mw_state_load__deps: ['$FS', '$IDBFS'],
  mw_state_load: function (folder_name) {
    const folder = UTF8ToString(folder_name);
    Module.stateLoaded = false;
    try {
      FS.mkdir(folder);
      FS.mount(IDBFS, {}, folder);
    } catch (e) {
      Module.stateLoaded = true;
      return;
    }
    Module.stateFolder = folder;
    FS.syncfs(true, () => {
      Module.stateLoaded = true;
      const left = () => Module._mw_page_left();
      addEventListener('pagehide', left);
      document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'hidden') left();
      });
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
  // The storage's copy of one file of the folder, taken in when it is a newer write than the
  // folder's (another tab's); mw_state_taken() says when that is settled.
  mw_state_take_newest__deps: ['$FS', '$IDBFS'],
  mw_state_take_newest: function (path_name) {
    const path = UTF8ToString(path_name);
    Module.stateTaken = false;
    const done = () => { Module.stateTaken = true; };
    if (!Module.stateFolder) return done();
    IDBFS.getDB(Module.stateFolder, (error, db) => {
      if (error) return done();
      let store;
      try {
        store = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA');
      } catch (e) {
        return done();
      }
      IDBFS.loadRemoteEntry(store, path, (failed, stored) => {
        if (failed || !stored) return done();
        let mine = null;
        try {
          mine = FS.stat(path).mtime;
        } catch (e) {
          // not in the folder yet
        }
        if (mine === null || stored.timestamp > mine) IDBFS.storeLocalEntry(path, stored, done);
        else done();
      });
    });
  },
  mw_state_taken: function () {
    return Module.stateTaken ? 1 : 0;
  },
  // One file of the folder, just written, copied to the storage, unless the storage holds a newer
  // write of it: read, compare and write in one transaction, which another tab's waits for. When
  // the page is being left there is no time to read: the write is made and committed at once,
  // before the page is gone.
  mw_state_store__deps: ['$FS', '$IDBFS'],
  mw_state_store: function (path_name, leaving) {
    const path = UTF8ToString(path_name);
    if (!Module.stateFolder) return;
    IDBFS.loadLocalEntry(path, (error, entry) => {
      if (error) return;
      IDBFS.getDB(Module.stateFolder, (failed, db) => {
        if (failed) return;
        const transaction = db.transaction(['FILE_DATA'], 'readwrite');
        const store = transaction.objectStore('FILE_DATA');
        if (leaving) {
          store.put(entry, path);
          if (transaction.commit) transaction.commit();
          return;
        }
        IDBFS.loadRemoteEntry(store, path, (unread, stored) => {
          if (!unread && !(stored && stored.timestamp > entry.timestamp))
            IDBFS.storeRemoteEntry(store, path, entry, () => {});
        });
      });
    });
  },
  // A problem that stops the game, shown in the page.
  mw_show_problem: function (message) {
    if (Module.showProblem) Module.showProblem(UTF8ToString(message));
  },
});
