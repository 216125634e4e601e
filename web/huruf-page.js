// The page around the game: loads huruf.wasm with a progress bar, starts the
// game on the canvas, shows the page left when it has ended, and registers
// the service worker that keeps the site for playing offline.
"use strict";

(function () {
    // Written by scripts/make-web.sh: how many bytes huruf.wasm has.
    const WASM_BYTES = Number("@WASM_BYTES@") || 0;

    const canvas = document.getElementById("game");
    const loading = document.getElementById("loading");
    const bar = document.querySelector("#bar div");
    const barBox = document.getElementById("bar");
    const ended = document.getElementById("ended");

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

    // The bytes counted as they arrive, still streamed on to the compiler.
    function counted(response) {
        if (!response.body || !WASM_BYTES)
            return response;
        const reader = response.body.getReader();
        let received = 0;
        const stream = new ReadableStream({
            async pull(controller) {
                const { done, value } = await reader.read();
                if (done) {
                    showProgress(1);
                    controller.close();
                    return;
                }
                received += value.byteLength;
                showProgress(received / WASM_BYTES);
                controller.enqueue(value);
            },
            cancel(reason) { reader.cancel(reason); },
        });
        return new Response(stream, { headers: { "Content-Type": "application/wasm" } });
    }

    async function instantiate(imports) {
        const response = await fetch("huruf.wasm");
        if (!response.ok)
            throw new Error("huruf.wasm: " + response.status);
        const body = counted(response);
        if (typeof WebAssembly.instantiateStreaming === "function") {
            try {
                return await WebAssembly.instantiateStreaming(body, imports);
            } catch (error) {
                if (body.bodyUsed)
                    throw error;
            }
        }
        return WebAssembly.instantiate(await body.arrayBuffer(), imports);
    }

    function failed(error) {
        console.error("huruf:", error);
        document.getElementById("loading-text").textContent = "تعذّر تشغيل اللعبة. أعد تحميل الصفحة.";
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
        fs.syncfs(true, function (error) {
            if (error)
                console.warn("huruf: the browser's storage could not be read; playing without it: " + error);
            module.removeRunDependency("huruf-storage");
        });
    }

    function start() {
        createQtAppInstance({
            arguments: startArguments,
            qtContainerElements: [canvas],
            qtFontDpi: 96,
            instantiateWasm: function (imports, done) {
                instantiate(imports).then(function (result) {
                    done(result.instance, result.module);
                }, failed);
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
