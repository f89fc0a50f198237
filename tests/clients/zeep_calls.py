"""Runs a list of steps through zeep, loaded from the service's WSDL: argv[1]
service URL, argv[2] the steps file, argv[3] "rpc" or "document" (which
description to read). Steps and output as node_calls.js describes them.
"""
import datetime
import json
import subprocess
import sys

import zeep
import zeep.exceptions
import zeep.helpers
from lxml import etree
from zeep.plugins import HistoryPlugin


def flatten(path, value):
    if value is None:
        return
    if isinstance(value, list):
        for i, v in enumerate(value):
            flatten(f"{path}[{i}]", v)
    elif isinstance(value, dict):
        for key, v in value.items():
            flatten(f"{path}.{key}" if path else key, v)
    elif isinstance(value, (datetime.datetime, datetime.date)):
        print(f"VAL {path}\t{json.dumps(value.isoformat())}")
    else:
        print(f"VAL {path}\t{json.dumps(value, ensure_ascii=False)}")


def main():
    base, steps_file, style = sys.argv[1:4]
    query = "?style=document" if style == "document" else ""
    clients = {}
    history = HistoryPlugin()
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
            try:
                if port_type not in clients:
                    clients[port_type] = zeep.Client(f"{base}/wsdl/{port_type}{query}",
                                                     plugins=[history])
                values = [arg.split("=", 1)[1] for arg in args]
                answer = getattr(clients[port_type].service, operation)(*values)
                print("RAW " + json.dumps(etree.tostring(history.last_received["envelope"],
                                                         encoding="unicode"), ensure_ascii=False))
                flatten("", zeep.helpers.serialize_object(answer, dict))
            except zeep.exceptions.Fault as fault:
                print("RAW " + json.dumps(etree.tostring(history.last_received["envelope"],
                                                         encoding="unicode"), ensure_ascii=False))
                print(f"FAULT\t{fault.message}")
            except Exception as e:  # the client failed: reported, the run goes on
                print("ERROR\t" + " ".join(str(e).split()))
            print("END", flush=True)


if __name__ == "__main__":
    main()
