// The page around the game: the canvas, the first tap (full screen, portrait,
// sound), the service worker for offline play, and what tests read.
(function() {
  var canvas = document.getElementById('canvas');
  var status = document.getElementById('status');

  // No menu on a long hold, no scrolling, no pinch zoom, no double-tap zoom.
  ['contextmenu', 'selectstart', 'dragstart', 'gesturestart'].forEach(function(type) {
    document.addEventListener(type, function(e) { e.preventDefault(); });
  });
  document.addEventListener('touchmove', function(e) { e.preventDefault(); }, { passive: false });

  // Full screen in portrait on the first tap, where the browser allows it.
  // (Sound starts on the same tap: the runtime resumes its audio then.)
  function firstTap() {
    document.removeEventListener('pointerup', firstTap);
    document.removeEventListener('touchend', firstTap);
    var root = document.documentElement;
    var ask = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!ask || document.fullscreenElement) return;
    try {
      Promise.resolve(ask.call(root, { navigationUI: 'hide' })).then(function() {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('portrait');
      }).catch(function() {});
    } catch (e) {}
  }
  document.addEventListener('pointerup', firstTap);
  document.addEventListener('touchend', firstTap);

  window.Module = {
    canvas: canvas,
    arguments: (new URLSearchParams(location.search).get('args') || '').split(' ').filter(Boolean),
    print: function(text) {
      console.log(text);
      if (text.indexOf('first frame after') >= 0 && !Module.firstFrameAt) {
        Module.firstFrameAt = performance.now();  // since the page was opened
        status.style.display = 'none';
      }
    },
    printErr: function(text) { console.warn(text); },
    setStatus: function(text) { if (!Module.firstFrameAt) status.textContent = text || 'Loading…'; },
    onAbort: function(what) { status.style.display = ''; status.textContent = 'The game stopped: ' + what; },
  };
  window.addEventListener('webglcontextlost', function(e) { e.preventDefault(); }, true);

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch(function(e) { console.warn('no offline copy: ' + e); });
  }
})();
