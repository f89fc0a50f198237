"""Runs a list of steps through suds, loaded from the service's RPC/encoded
WSDL: argv[1] service URL, argv[2] the steps file. Steps and output as
node_calls.js describes them.
"""
import datetime
import json
import subprocess
import sys

import suds
import suds.client
import suds.sudsobject


def flatten(path, value):
    if value is None:
        return
    if isinstance(value, suds.sudsobject.Object):
        for key, v in value:
            flatten(f"{path}.{key}" if path else key, v)
    elif isinstance(value, list):
        for i, v in enumerate(value):
            flatten(f"{path}[{i}]", v)
    elif isinstance(value, (datetime.datetime, datetime.date)):
        print(f"VAL {path}\t{json.dumps(value.isoformat())}")
    else:
        if isinstance(value, suds.sax.text.Text):
            value = str(value)
        print(f"VAL {path}\t{json.dumps(value, ensure_ascii=False)}")


def main():
    base, steps_file = sys.argv[1:3]
    clients = {}
    with open(steps_file, encoding="utf-8") as steps:
        for step in steps.read().splitlines():
            if not step:
                continue
            kind, *fields = step.split("\t")
            if kind == "run":
                subprocess.run(fields, check=True, stdout=subprocess.DEVNULL)
                continue
            port_type, operation, *args = fields
            print(f"CALL {port_type} {operation}")
            client = None
            try:
                if port_type not in clients:
                    clients[port_type] = suds.client.Client(f"{base}/wsdl/{port_type}",
                                                            cache=None)
                client = clients[port_type]
                values = [arg.split("=", 1)[1] for arg in args]
                answer = getattr(client.service, operation)(*values)
                print("RAW " + json.dumps(str(client.last_received()), ensure_ascii=False))
                flatten("", answer)
            except suds.WebFault as fault:
                print("RAW " + json.dumps(str(client.last_received()), ensure_ascii=False))
                print(f"FAULT\t{fault.fault.faultstring}")
            except Exception as e:  # the client failed: reported, the run goes on
                print("ERROR\t" + " ".join(str(e).split()))
            print("END", flush=True)


if __name__ == "__main__":
    main()
