// DOSBox-X (the npm package "emulators", WebAssembly) headless under Node for the DOS tests.
//
//   node run.js MODULES DRIVE CONF LOG
//
// MODULES: the folder holding node_modules/emulators; DRIVE: a host folder whose files become
// drive C: (the conf mounts "." as C:); CONF: the dosbox.conf to run; LOG: where the
// emulator's own output goes. Requests come as JSON lines on stdin, each answered by one JSON
// line on stdout ({"id": the request's id, "ok": ...} or {"id": ..., "error": "..."}):
//   {"op": "wait", "file": NAME, "ms": N}      the file exists: {"ok": base64 of its contents};
//                                              none after N ms: {"timeout": "no file ..."}
//   {"op": "exists", "file": NAME}             {"ok": true or false}
//   {"op": "keys", "events": [[code, down, ms], ...]}   key events, ms apart after each
//   {"op": "screenshot", "file": PATH}         PATH gets width, height (LE words) and RGBA
//   {"op": "collect"}                          DRIVE is replaced by drive C: as DOS left it
//   {"op": "exit"}
// Files on C: are the emulator's in-memory file system: a DOS program's data is there once it
// has closed the file, so every wait is for a marker written after the data. The caller gives
// each wait the rest of its own deadline, less a margin: a wait that runs out answers
// "timeout", not "error", so the caller reports its deadline rather than this wait.
"use strict";

const fs = require("fs");
const path = require("path");
const readline = require("readline");

const [modules, drive, confPath, logPath] = process.argv.slice(2);
const log = fs.createWriteStream(logPath);

// screenshot() builds an ImageData, which Node does not have.
globalThis.ImageData = class ImageData {
    constructor(data, width, height) {
        this.data = data;
        this.width = width;
        this.height = height;
    }
};

require(path.join(modules, "node_modules", "emulators"));
const emulators = globalThis.emulators;
emulators.pathPrefix = path.join(modules, "node_modules", "emulators", "dist") + path.sep;

function hostFiles(dir, prefix = "") {
    const out = [];
    for (const name of fs.readdirSync(dir).sort()) {
        const full = path.join(dir, name);
        const rel = prefix + name;
        if (fs.statSync(full).isDirectory()) out.push(...hostFiles(full, rel + "/"));
        else out.push({ path: rel, contents: new Uint8Array(fs.readFileSync(full)) });
    }
    return out;
}

// [DOS path with "/"] of every file on C:, the bundle's own .jsdos folder left out.
function treeFiles(node, prefix = "") {
    const out = [];
    for (const child of node.nodes || []) {
        const rel = prefix + child.name;
        if (child.nodes) {
            if (prefix === "" && child.name === ".jsdos") continue;
            out.push(...treeFiles(child, rel + "/"));
        } else {
            out.push(rel);
        }
    }
    return out;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const POLL_MS = 20;
// How long the emulator may take to end after "exit" (the caller kills the runner later).
const EXIT_MS = 2000;

class WaitTimeout extends Error {}

async function main() {
    // The conf goes in as the bundle's own file, byte for byte: given as a DosConfig string it
    // would be written out as UTF-8, and commands in code page 866 would arrive garbled.
    const init = [
        { path: ".jsdos/dosbox.conf", contents: new Uint8Array(fs.readFileSync(confPath)) },
        { path: ".jsdos/jsdos.json", contents: new TextEncoder().encode('{"version":"8"}') },
        ...hostFiles(drive),
    ];
    const ci = await emulators.dosboxXNode(init);
    ci.events().onStdout((text) => log.write(text + "\n"));
    ci.events().onMessage((kind, ...args) => log.write(`[${kind}] ${args.join(" ")}\n`));

    const find = async (name) => {
        const want = name.replace(/\\/g, "/").toUpperCase();
        const files = treeFiles(await ci.fsTree());
        return files.find((f) => f.toUpperCase() === want);
    };

    const handlers = {
        async exists(req) {
            return (await find(req.file)) !== undefined;
        },
        async wait(req) {
            const end = Date.now() + req.ms;
            for (;;) {
                const found = await find(req.file);
                if (found !== undefined) {
                    return Buffer.from(await ci.fsReadFile(found)).toString("base64");
                }
                const left = end - Date.now();
                if (left <= 0) throw new WaitTimeout(`no file ${req.file} after ${req.ms} ms`);
                await sleep(Math.min(POLL_MS, left));
            }
        },
        async keys(req) {
            for (const [code, down, ms] of req.events) {
                if (code) ci.sendKeyEvent(code, Boolean(down));
                await sleep(ms);
            }
            return true;
        },
        async screenshot(req) {
            const image = await ci.screenshot();
            const head = Buffer.alloc(4);
            head.writeUInt16LE(image.width, 0);
            head.writeUInt16LE(image.height, 2);
            fs.writeFileSync(req.file, Buffer.concat([head, Buffer.from(image.data.buffer,
                image.data.byteOffset, image.data.byteLength)]));
            return [image.width, image.height];
        },
        async collect() {
            const files = treeFiles(await ci.fsTree());
            const contents = [];
            for (const f of files) contents.push([f, await ci.fsReadFile(f)]);
            for (const name of fs.readdirSync(drive)) {
                fs.rmSync(path.join(drive, name), { recursive: true, force: true });
            }
            for (const [f, data] of contents) {
                const dest = path.join(drive, ...f.split("/"));
                fs.mkdirSync(path.dirname(dest), { recursive: true });
                fs.writeFileSync(dest, data);
            }
            return files.length;
        },
    };

    const reply = (obj) => process.stdout.write(JSON.stringify(obj) + "\n");
    reply({ ok: "started" });
    const lines = readline.createInterface({ input: process.stdin });
    for await (const line of lines) {
        const req = JSON.parse(line);
        if (req.op === "exit") break;
        try {
            const handler = handlers[req.op];
            if (!handler) throw new Error(`unknown request ${req.op}`);
            reply({ id: req.id, ok: await handler(req) });
        } catch (e) {
            const text = String(e && e.message ? e.message : e);
            reply(e instanceof WaitTimeout ? { id: req.id, timeout: text } : { id: req.id, error: text });
        }
    }
    await Promise.race([ci.exit(), sleep(EXIT_MS)]);
    log.end();
    process.exit(0);
}

main().catch((e) => {
    process.stdout.write(JSON.stringify({ error: String(e && e.stack ? e.stack : e) }) + "\n");
    process.exit(1);
});
