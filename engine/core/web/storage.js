// Preference storage in the browser. SDL keeps preferences under /libsdl; that folder is an
// IndexedDB file system, read before the program starts (the start waits for it) and written
// back after each save (engine/core/src/storage_flush.cpp). One write runs at a time; saves
// during a write ask for one more.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/libsdl');
  FS.mount(IDBFS, {}, '/libsdl');
  addRunDependency('splash-storage');
  FS.syncfs(true, function (error) {
    if (error) console.warn('storage: saved preferences could not be read:', error);
    removeRunDependency('splash-storage');
  });
});

(function () {
  var writing = false;
  var again = false;
  Module['splashFlushStorage'] = function flush() {
    if (writing) {
      again = true;
      return;
    }
    writing = true;
    FS.syncfs(false, function (error) {
      writing = false;
      if (error) console.warn('storage: preferences could not be written:', error);
      if (again) {
        again = false;
        flush();
      }
    });
  };
})();
