~VERSION INFORMATION
VERS.                          3.0 : CWLS LOG ASCII STANDARD -VERSION 3.0
WRAP.                           NO : ONE LINE PER DEPTH STEP
DLM .                        COMMA : DELIMITING CHARACTER BETWEEN DATA COLUMNS

~Well Information
#MNEM.UNIT              DATA                       DESCRIPTION
#----- -----            ----------               -------------------------
STRT .M              100  : First Index Value
STOP .M              100.5  : Last Index Value
STEP .M              0.25  : STEP
NULL .M              -999.25  : NULL VALUE
COMP .               Acme  Oil  x              : COMPANY
WELL .               "Alpha,  East "            : WELL
FLD  .                                         : FIELD
LOC  .                                  : LOCATION
CTRY .               CA                             : COUNTRY
PROV .               AB                         : PROVINCE
SRVC .                        : SERVICE COMPANY
DATE .               03/05/2014                       : LOG DATE {MM/DD/YYYY}
UWI  .               100/01-02-003-04W5/0                 : UNIQUE WELL ID
LIC  .                                        : LICENSE NUMBER
LATI .DEG             : Latitude  
LONG .DEG             : Longitude  
GDAT .                NAD83  : Geodetic Datum

~RIGSITE_CORE_Definition
UWI. :   {S}
ID. :   {S}
CORING_DATE. :   {MM/DD/YYYY H:M:S}
TOP_DEPTH. :   {F}
BASE_DEPTH. :   {F}

~RIGSITE_CORE_Data | RIGSITE_CORE_Definition
100/01-02-003-04W5/0,2,03/06/2014 10:00:00,120,
100/01-02-003-04W5/0,"1, upper",,100.25,110

~Log_Definition
DEPT .M    001                                : DEPTH               {F}
GR .API         :   gamma              {F}

~Log_Data | Log_Definition
100,10
100.25,15
100.5,20
