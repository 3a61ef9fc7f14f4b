// Runs before the game starts: the browser's storage is mounted at the data
// folder and what it holds is loaded, so the first scene already sees the
// saved progress. Module.userdata.problem says why this page may not save:
// the storage cannot be opened (private mode, no quota), or another tab of
// the game holds it (one tab writes at a time, as one copy of the game does
// on a desktop).
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
  var folder = '/userdata';  // engine::web::kDataFolder
  var state = Module.userdata = { problem: '', syncError: '', syncing: 0 };
  FS.mkdir(folder);
  addRunDependency('userdata');
  var settled = false;
  function done(problem) {
    if (settled) return;
    settled = true;
    if (problem) state.problem = problem;
    removeRunDependency('userdata');
  }
  function load() {
    try {
      if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('this browser keeps no storage for pages');
      FS.mount(IDBFS, {}, folder);
    } catch (e) {
      done('the browser storage cannot be opened (' + (e.message || e) + '), so progress is not saved');
      return;
    }
    FS.syncfs(true, function(err) {
      done(err ? 'the browser storage cannot be opened (' + (err.message || err.name || err) + '), so progress is not saved' : '');
    });
  }
  // The lock is held for the life of the page: its promise never settles.
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request('truckgame-progress', { ifAvailable: true }, function(lock) {
      if (!lock) {
        load();
        state.problem = state.problem || 'the game is open in another tab, so this one does not save';
        return;
      }
      load();
      return new Promise(function() {});
    }).catch(function() { load(); });
  } else {
    load();
  }
});
