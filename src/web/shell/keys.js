'use strict';
// The keys and the page's own events: to the message box when one is shown,
// to the menus while open, else to the bench. Gives wireKeys() to the start.
const KalorixKeys = (() => {
  const K = Kalorix;
  const { $ } = KalorixPage;
  const { hideHint } = KalorixHints;
  const { openMenus, menuKey } = KalorixMenus;
  const { nextMessage } = KalorixMessages;
  const { cancelDrag } = KalorixPointer;

  function wireKeys() {
    document.addEventListener('keydown', (e) => {
      hideHint();
      if ($('message').open || ($('link') && $('link').open))
        return; // a box of the page's own has the keys
      if (openMenus.length) {
        menuKey(e);
        return;
      }
      if (e.key === 'Escape')
        cancelDrag(e);
    });
    // The page is the program's window: losing it takes the pointer away.
    window.addEventListener('blur', (e) => cancelDrag(e));
    document.addEventListener('contextmenu', (e) => e.preventDefault());
    $('message').addEventListener('close', () => setTimeout(nextMessage, 0));
  }

  return { wireKeys };
})();
