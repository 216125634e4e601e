// The page around the game: loads huruf.wasm with a progress bar (and
// another try where the download stalls), starts the game on the canvas,
// shows the page left when it has ended, and registers the service worker
// that keeps the site for playing offline.
"use strict";

(function () {
    // Written by scripts/make-web.sh: how many bytes huruf.wasm has.
    const WASM_BYTES = Number("@WASM_BYTES@") || 0;

    const canvas = document.getElementById("game");
    const loading = document.getElementById("loading");
    const bar = document.querySelector("#bar div");
    const barBox = document.getElementById("bar");
    const ended = document.getElementById("ended");
    const loadingText = document.getElementById("loading-text");
    const retry = document.getElementById("retry");
    const LOADING_TEXT = loadingText.textContent;

    // A download with no byte for this long has stalled (a school's flaky
    // network): it is given up, and another try offered.
    const STALL_MS = 15000;
    const STALLED = new Error("huruf.wasm: no byte for " + STALL_MS / 1000 + " s");

    // The game draws its own menu on a right click, never the browser's.
    canvas.addEventListener("contextmenu", function (event) { event.preventDefault(); });

    if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
        loading.hidden = true;
        document.getElementById("unsupported").hidden = false;
        return;
    }

    function showProgress(fraction) {
        const percent = Math.max(0, Math.min(100, Math.round(fraction * 100)));
        bar.style.width = percent + "%";
        barBox.setAttribute("aria-valuenow", String(percent));
    }

    // Gives the download up where no byte has come for STALL_MS: from its
    // start until its last byte (compiling what came is not waited on).
    function stallWatch() {
        const abort = new AbortController();
        let last = performance.now();
        const timer = setInterval(function () {
            if (performance.now() - last > STALL_MS)
                abort.abort();
        }, 1000);
        return {
            signal: abort.signal,
            byte() { last = performance.now(); },
            end() { clearInterval(timer); },
        };
    }

    // The bytes counted as they arrive, still streamed on to the compiler.
    function counted(response, watch) {
        if (!response.body)
            return response;
        const reader = response.body.getReader();
        let received = 0;
        const stream = new ReadableStream({
            async pull(controller) {
                const { done, value } = await reader.read();
                if (done) {
                    watch.end();
                    showProgress(1);
                    controller.close();
                    return;
                }
                watch.byte();
                received += value.byteLength;
                if (WASM_BYTES)
                    showProgress(received / WASM_BYTES);
                controller.enqueue(value);
            },
            cancel(reason) { reader.cancel(reason); },
        });
        return new Response(stream, { headers: { "Content-Type": "application/wasm" } });
    }

    async function instantiate(imports) {
        const watch = stallWatch();
        try {
            const response = await fetch("huruf.wasm", { signal: watch.signal });
            if (!response.ok)
                throw new Error("huruf.wasm: " + response.status);
            const body = counted(response, watch);
            if (typeof WebAssembly.instantiateStreaming === "function") {
                try {
                    return await WebAssembly.instantiateStreaming(body, imports);
                } catch (error) {
                    if (body.bodyUsed)
                        throw error;
                }
            }
            return await WebAssembly.instantiate(await body.arrayBuffer(), imports);
        } catch (error) {
            throw watch.signal.aborted ? STALLED : error;
        } finally {
            watch.end();
        }
    }

    // The download stalled: said so, with a button that tries again.
    function offerRetry(tryAgain) {
        console.warn("huruf:", STALLED.message);
        loadingText.textContent = "توقّف تحميل اللعبة. تأكّد من الاتصال بالشبكة، ثم حاول مرة أخرى.";
        retry.hidden = false;
        retry.focus();
        retry.onclick = function () {
            retry.onclick = null;
            retry.hidden = true;
            loadingText.textContent = LOADING_TEXT;
            showProgress(0);
            tryAgain();
        };
    }

    function failed(error) {
        console.error("huruf:", error);
        loadingText.textContent = "تعذّر تشغيل اللعبة. أعد تحميل الصفحة.";
    }

    // The game has drawn its first frame: the canvas is in sight. Only then
    // is the site kept for offline, so that keeping it never competes with
    // the first visit's download (what it keeps comes from the browser's
    // cache).
    window.addEventListener("huruf:shown", function () {
        loading.hidden = true;
        canvas.focus();
        if ("serviceWorker" in navigator && window.isSecureContext)
            navigator.serviceWorker.register("sw.js").catch(function (error) {
                console.warn("huruf: no offline copy:", error);
            });
    });

    // The game has ended through an exit button: a tab cannot be closed, so
    // a plain page stays, from which the game starts again.
    window.addEventListener("huruf:ended", function () {
        canvas.hidden = true;
        loading.hidden = true;
        ended.hidden = false;
        document.getElementById("again").focus();
    });
    document.getElementById("again").addEventListener("click", function () {
        location.reload();
    });

    const environment = {};
    // ?trace: the game's trace in the browser's console (for the tests and
    // the benchmark).
    if (new URLSearchParams(location.search).has("trace"))
        environment.HURUF_TRACE = "console";

    // index.html#teacher: the teacher's page instead of the menu. The page
    // starts again when the address changes to it or from it.
    const startArguments = location.hash === "#teacher" ? ["--teacher"] : [];
    window.addEventListener("hashchange", function () {
        location.reload();
    });

    // The children's record and the settings are kept in the browser's own
    // storage for this page (IndexedDB): read before the game starts, written
    // by the game after each change. Nothing leaves the device.
    const keptFolders = ["/home/web_user/.local/share", "/home/web_user/.config"];
    function mountStorage(module) {
        const fs = module.FS;
        for (const folder of keptFolders) {
            fs.mkdirTree(folder);
            fs.mount(fs.filesystems.IDBFS, {}, folder);
        }
        module.addRunDependency("huruf-storage");
        keptBefore().then(function (kept) {
            if (!kept) {
                module.removeRunDependency("huruf-storage");
                return;
            }
            fs.syncfs(true, function (error) {
                if (error)
                    console.warn("huruf: the browser's storage could not be read; playing without it: " + error);
                module.removeRunDependency("huruf-storage");
            });
        });
    }

    // Whether the game kept anything in this browser before. Reading the
    // storage opens it, and opening makes it: a browser that holds nothing
    // of the game's is not read, and is written only once the game has
    // something to keep. Where the browser cannot list its storage, it is read.
    function keptBefore() {
        if (!window.indexedDB || !indexedDB.databases)
            return Promise.resolve(true);
        return indexedDB.databases().then(function (databases) {
            const names = databases.map(function (database) { return database.name; });
            return keptFolders.some(function (folder) { return names.includes(folder); });
        }, function () {
            return true;
        });
    }

    function start() {
        createQtAppInstance({
            arguments: startArguments,
            qtContainerElements: [canvas],
            qtFontDpi: 96,
            instantiateWasm: function (imports, done) {
                const attempt = function () {
                    instantiate(imports).then(function (result) {
                        done(result.instance, result.module);
                    }, function (error) {
                        if (error === STALLED)
                            offerRetry(attempt);
                        else
                            failed(error);
                    });
                };
                attempt();
                return {};
            },
            locateFile: function (name) { return name; },
            print: function (text) { console.log(text); },
            printErr: function (text) { console.warn(text); },
            preRun: [function (module) {
                for (const [key, value] of Object.entries(environment))
                    module.ENV[key] = value;
                mountStorage(module);
            }],
            onAbort: failed,
        }).then(function (game) {
            // For the tests, which ask the game what it shows.
            window.hurufGame = game;
        }, failed);
    }
    const script = document.createElement("script");
    script.src = "huruf.js";
    script.onload = start;
    script.onerror = function () { failed("huruf.js"); };
    document.body.appendChild(script);
})();
