~VERSION INFORMATION
 VERS.                  2.0 :   CWLS LOG ASCII STANDARD -VERSION 2.0
 WRAP.                  NO  :   ONE LINE PER DEPTH STEP
~WELL INFORMATION
 STRT.M              1000.0 :   START DEPTH
 STOP.M              1001.0 :   STOP DEPTH
 STEP.M                 0.5 :   STEP
 NULL.              -999.25 :   NULL VALUE
 COMP.   Bohrgesellschaft Nord :   COMPANY
 WELL.   Bohrung Süd 1 ° :   WELL
 FLD .   Mühlheim       :   FIELD
 LOC .   12-34-12-34W5M   :   LOCATION
 PROV.   ALBERTA          :   PROVINCE
 SRVC.   ANY LOGGING      :   SERVICE COMPANY
 DATE.   13-DEC-86        :   LOG DATE
 UWI .   100123401234W500 :   UNIQUE WELL ID
~CURVE INFORMATION
 DEPT.M                     :   DEPTH
 GR  .GAPI                  :   GAMMA RAY
~A
 1000.0  45.0
 1000.5  50.5
 1001.0  -999.25
